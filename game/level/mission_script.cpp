/*
 * Starts a level on the train or in the truck, then walks the shape's steps in order. Each frame
 * update() takes the first step whose flag in Objectives is unset, asks triggerDone() about its
 * activity and, once that is done, passes the step's actions to run(). Both start paths fill an
 * empty `parent` from Level_Manager::instance(), and complete() and moveToTruck() later depend on
 * it. Actions name activities and messages by index into the level's own lists, and an index
 * outside its list is ignored. currentStep() and currentActivity() report the position in the
 * chain without moving it.
 */
#include "game/level/mission_script.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/hud/hud_controller.h"
#include "game/level/detect_trigger.h"
#include "game/level/detect_trigger_tag_speed.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"
#include "game/train/train_check_setter.h"

const char* activityKindName(ActivityKind k) {
    switch (k) {
    case ActivityKind::Marker: return "a spawn marker";
    case ActivityKind::Destination: return "an objective trigger";
    case ActivityKind::RoutePoint: return "a train route point (TrainCheckSetter)";
    case ActivityKind::StationStop: return "a station stop (DetectTriggerTagSpeed)";
    }
    return "?";
}

std::string checkActivity(ActivityKind k, const eng::Object* o) {
    if (!o) return "missing";
    const bool ok = [&] {
        switch (k) {
        // A marker passes by lacking a trigger, the reverse of the other kinds, so an objective
        // trigger standing in a marker's place is reported.
        case ActivityKind::Marker: return o->getComponent<DetectTrigger>() == nullptr;
        case ActivityKind::Destination: return o->getComponent<DetectTrigger>() != nullptr;
        case ActivityKind::RoutePoint: return o->getComponent<TrainCheckSetter>() != nullptr;
        case ActivityKind::StationStop: return o->getComponent<DetectTriggerTagSpeed>() != nullptr;
        }
        return false;
    }();
    if (ok) return "";
    return std::string("expected ") + activityKindName(k);
}

void MissionScript::start() {
    // Steps already filled in win over the preset. An unknown preset name leaves the chain empty:
    // the mission still starts, by default in the truck, but update() has no step to wait for.
    if (shape.steps.empty())
        if (const MissionShape* preset = missionShape(presetShape)) shape = *preset;
    // Grows only, so flags already set survive and their steps are skipped: {true} with three
    // steps becomes {true, false, false} and the chain begins at step 1.
    if (int(Objectives.size()) < stepCount()) Objectives.resize(size_t(stepCount()), false);
    if (shape.train) startTrainMission();
    else startTruckMission();
}

void MissionScript::update() {
    // A stopped clock freezes the chain, even if a trigger is already done.
    if (eng::Time::timeScale() <= 0.0f) return;
    const int n = stepCount();
    if (int(Objectives.size()) < n) Objectives.resize(size_t(n), false);
    for (int k = 0; k < n; ++k) {
        if (Objectives[size_t(k)]) continue;
        // The first step not yet done is read each frame; its actions run once, in its own frame.
        const ShapeStep& step = shape.steps[size_t(k)];
        // The flag is set before the actions run, so currentStep() already names the next step
        // while they do.
        Objectives[size_t(k)] = triggerDone(step);
        if (Objectives[size_t(k)])
            for (const ShapeAction& a : step.then) run(a);
        // One step at most per frame: if the triggers of steps 0 and 1 are both done, step 1's
        // actions wait for the next frame. A later trigger reached early counts only when its turn
        // comes.
        return;
    }
}

void MissionScript::run(const ShapeAction& a) {
    switch (a.what) {
    case ShapeAction::Do::SwitchOn: return switchOn(a.value);
    case ShapeAction::Do::Message: return message(a.value);
    case ShapeAction::Do::Coins: return award(a.value);
    case ShapeAction::Do::ToTruck: return moveToTruck(a.value);
    case ShapeAction::Do::End: return complete(a.value);
    }
}

// The shape's kind decides which component's `done` is read. A bad index, an empty reference, an
// absent component or a marker reads as not done, and a step waiting on one holds up the whole
// chain.
bool MissionScript::triggerDone(const ShapeStep& s) const {
    if (s.activity < 0 || size_t(s.activity) >= Activities.size()) return false;
    const eng::Object* o = Activities[size_t(s.activity)].get();
    if (!o) return false;
    switch (shape.kindOf(s.activity)) {
    case ActivityKind::RoutePoint:
        if (auto* t = o->getComponent<TrainCheckSetter>()) return t->done;
        return false;
    case ActivityKind::StationStop:
        if (auto* t = o->getComponent<DetectTriggerTagSpeed>()) return t->done;
        return false;
    case ActivityKind::Destination:
        if (auto* t = o->getComponent<DetectTrigger>()) return t->done;
        return false;
    case ActivityKind::Marker: return false;
    }
    return false;
}

void MissionScript::startTrainMission() {
    if (!parent) parent = Level_Manager::instance();
    Level_Manager* lm = parent.get();
    if (!lm) return;
    lm->FadeOut();
    const int t = Level_Manager::train;
    if (t >= 0 && size_t(t) < lm->playerTrains.size())
        if (eng::Object* trainObj = lm->playerTrains[size_t(t)].get()) {
            // The route is handed over before the train is switched on, so it is in place when the
            // train becomes active.
            if (auto* train = trainObj->getComponent<Train>()) train->_path = _path;
            trainObj->setActive(true);
        }
    lm->Change_Truck_To_Train();
    message(0);
    switchOn(0);
}

void MissionScript::startTruckMission() {
    if (!parent) parent = Level_Manager::instance();
    Level_Manager* lm = parent.get();
    if (!lm) return;
    lm->FadeOut();
    if (eng::Object* truck = lm->playerVehicle.get()) {
        if (!Activities.empty())
            if (eng::Object* spawn = Activities[0].get()) {
                // Placed before it is activated; without a spawn object the truck starts where the
                // scene left it.
                truck->transform.setPosition(spawn->transform.position());
                truck->transform.setRotation(spawn->transform.rotation());
            }
        truck->setActive(true);
    }
    lm->Change_Train_To_Truck();
    message(0);
    // Activity 0 is the spawn place here, so the first activity to switch on is 1; a train mission
    // begins with 0.
    switchOn(1);
    // Leaves just the parked train matching the chosen index visible: with train 2 of four, entry
    // 2 is switched on and 0, 1 and 3 off.
    for (size_t i = 0; i < DummyTrain.size(); ++i)
        if (eng::Object* d = DummyTrain[i].get()) d->setActive(int(i) == Level_Manager::train);
}

void MissionScript::switchOn(int activity) {
    if (activity >= 0 && size_t(activity) < Activities.size())
        if (eng::Object* o = Activities[size_t(activity)].get()) o->setActive(true);
}

void MissionScript::message(int n) {
    if (n < 0 || size_t(n) >= Objectives_Text.size()) return;
    if (vHUDController* hud = vHUDController::instance()) hud->SetMessage(Objectives_Text[size_t(n)], 0);
}

void MissionScript::award(int coins) {
    // Holds the latest award, not a sum: after 100 and then 50 it is 50.
    _score = coins;
    if (Level_Changer* lc = Level_Changer::instance()) lc->UpdateScore(_score);
}

void MissionScript::complete(int score) {
    // The flag is set below even when there is no manager to tell, so a second End action does
    // nothing.
    if (levelComplete) return;
    eng::log("Level Complete Called");
    if (Level_Manager* lm = parent.get()) lm->Send_LeveComplete(score, true, -1);
    levelComplete = true;
}

// Does nothing without `parent`, which is not looked up again here. A bad spawn index still
// switches the player to the truck, at its present place.
void MissionScript::moveToTruck(int spawnActivity) {
    Level_Manager* lm = parent.get();
    if (!lm) return;
    if (eng::Object* truck = lm->playerVehicle.get()) {
        if (spawnActivity >= 0 && size_t(spawnActivity) < Activities.size())
            if (eng::Object* spawn = Activities[size_t(spawnActivity)].get()) {
                truck->transform.setPosition(spawn->transform.position());
                truck->transform.setRotation(spawn->transform.rotation());
            }
        truck->setActive(true);
    }
    lm->Change_Train_To_Truck();
}

int MissionScript::currentStep() const {
    // A step without a flag counts as not done, so the answer also holds before start() has sized
    // the list.
    for (int k = 0; k < stepCount(); ++k)
        if (size_t(k) >= Objectives.size() || !Objectives[size_t(k)]) return k;
    return -1;
}

eng::Object* MissionScript::currentActivity(ActivityKind* kind) const {
    const int k = currentStep();
    if (k < 0) return nullptr;
    const int a = shape.steps[size_t(k)].activity;
    // Written only while a step is waiting; once the chain is through, the caller's variable is
    // left as it was. It can be set even when the returned object is null.
    if (kind) *kind = shape.kindOf(a);
    return a >= 0 && size_t(a) < Activities.size() ? Activities[size_t(a)].get() : nullptr;
}
