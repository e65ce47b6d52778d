/*
 * Writes a rule onto the player's train when the locomotive enters the trigger. onTriggerEnter
 * completes the check, and the beforeDone hook runs SetParams, which sets one field of the train
 * according to currentSet. A turn flag raised here stays up until a TrainChecker of the same
 * direction clears it.
 */
#include "game/train/train_check_setter.h"

#include "game/hud/hud_controller.h"
#include "game/level/level_manager.h"
#include "game/train/check_kind_codec.h"
#include "game/train/train.h"

void TrainCheckSetter::describe(eng::Ops<TrainCheckSetter>& o) {
    describeFields(o);
    o.field("currentSet", &TrainCheckSetter::currentSet);
    o.field("speedLimit", &TrainCheckSetter::speedLimit, {0.0, 1e6});
}

// The train checks never take the objective marker.
void TrainCheckSetter::onEnable() {
    if (!done) pointArrows();
}

void TrainCheckSetter::onTriggerEnter(eng::Collider& other) {
    if (other.compareTag("TrainEngine") && waiting()) Check_Completed();
}

void TrainCheckSetter::SetParams() {
    Level_Manager* lm = Level_Manager::instance();
    Train* t = lm ? lm->playerTrain.get() : nullptr;
    // Without a player train no rule is applied and the HUD is left alone.
    if (!t) return;
    // Stays false for speed and station rules, so those leave the turn banner as it is.
    bool turn = false;
    switch (currentSet) {
    case TrainSet::speedSet: t->speedLimit = speedLimit; break;
    case TrainSet::TurnRightSet: t->turnRight = turn = true; break;
    case TrainSet::TurnLeftSet: t->turnLeft = turn = true; break;
    case TrainSet::StationNear: t->StationNear = true; break;
    }
    // The banner the mission shows for this turn ends with it.
    if (turn)
        if (vHUDController* hud = vHUDController::instance()) hud->TurnAnnounced();
}
