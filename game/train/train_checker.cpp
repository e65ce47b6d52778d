/*
 * Tests the player's train when the locomotive enters the trigger, and fails the level if it
 * breaks the rule. Completion reaches SetParams through the beforeDone hook; it takes the verdict
 * from wouldFail, ends the turn prompt and then reports a failure. CompleteSkipped shares only the
 * prompt clearing.
 */
#include "game/train/train_checker.h"

#include "game/hud/hud_controller.h"
#include "game/level/fail_causes.h"
#include "game/level/level_manager.h"
#include "game/train/check_kind_codec.h"
#include "game/train/overspeed.h"
#include "game/train/train.h"

namespace {
Train* playerTrain() {
    Level_Manager* lm = Level_Manager::instance();
    return lm ? lm->playerTrain.get() : nullptr;
}
} // namespace

void TrainChecker::describe(eng::Ops<TrainChecker>& o) {
    describeFields(o);
    o.field("currentCheck", &TrainChecker::currentCheck);
}

void TrainChecker::onEnable() {
    if (!done) pointArrows();
}

void TrainChecker::onTriggerEnter(eng::Collider& other) {
    if (other.compareTag("TrainEngine") && waiting()) Check_Completed();
}

bool TrainChecker::wouldFail(const Train& t) const {
    switch (currentCheck) {
    // Reaching the limit already fails: 30 against a limit of 30 fails, 29.9 passes.
    case TrainChecks::speedCheck: return overspeed(t.speed, t.speedLimit);
    // Tests the player's steering, not the announcement flag turnRight, so the player must be
    // steering right when the locomotive arrives.
    case TrainChecks::TurnRightCheck: return !t.turningRight;
    case TrainChecks::TurnLeftCheck: return !t.turningLeft;
    case TrainChecks::StationStop: return false;
    }
    return false;
}

void TrainChecker::clearTurn(Train& t) const {
    const bool right = currentCheck == TrainChecks::TurnRightCheck, left = currentCheck == TrainChecks::TurnLeftCheck;
    if (!right && !left) return;
    if (right) t.turnRight = false;
    if (left) t.turnLeft = false;
    if (vHUDController* hud = vHUDController::instance()) hud->TurnEnded();
}

void TrainChecker::SetParams() {
    Train* t = playerTrain();
    if (!t) return;
    const bool failed = wouldFail(*t);
    // The prompt ends on a pass and on a failure alike, so this comes before the early return.
    clearTurn(*t);
    if (!failed) return;
    Level_Manager* lm = Level_Manager::instance();
    if (!lm) return;
    // Only speed and turn checks get here, since wouldFail returns false for StationStop.
    lm->FailLevel(1, currentCheck == TrainChecks::speedCheck ? fail_causes::speedCheck(t->speed, t->speedLimit)
                                                            : fail_causes::turnCheck(currentCheck == TrainChecks::TurnRightCheck));
}

void TrainChecker::CompleteSkipped() {
    if (done) return;
    if (Train* t = playerTrain()) clearTurn(*t);
    passOver();
}
