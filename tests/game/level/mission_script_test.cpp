// A mission script polls one step of its chain per frame while the game runs: the actions of
// each step run in a frame of their own, nothing moves while the game is paused, the player
// changes vehicles where the shape says so, and the completion is sent once.
#include "engine/core/time.h"
#include "game/level/detect_trigger_tag_speed.h"
#include "game/level/l4_script.h"
#include "game/level/mission_description.h"
#include "game/train/train_check_setter.h"
#include "tests/game/level/trigger_world.h"

#include <algorithm>

namespace {

using trigger_test::TriggerWorld;

struct MissionWorld : TriggerWorld {
    L4_Script* script = nullptr;
    eng::Object* truck = nullptr;
    std::vector<DetectTrigger*> triggers; // by activity index; null for the truck's spawn marker

    MissionWorld() {
        flow();
        truck = eng::createObject("Truck");
        truck->setActive(false);
        lm->playerVehicle = truck;
        eng::Object* env = eng::createObject("Env");
        env->setActive(false);
        script = env->addComponent<L4_Script>();
        script->parent = lm;
        for (int i = 0; i <= 10; ++i) {
            eng::Object* a = eng::createObject("Activity" + std::to_string(i), env);
            a->setActive(false);
            a->transform.setPosition({float(i) * 10.0f, 0.0f, 0.0f});
            DetectTrigger* t = nullptr;
            if (i < 7) t = a->addComponent<TrainCheckSetter>();
            else if (i == 7) t = a->addComponent<DetectTriggerTagSpeed>();
            else if (i > 8) t = a->addComponent<DetectTrigger>();
            triggers.push_back(t);
            script->Activities.push_back(a);
        }
        script->Objectives.assign(10, false);
        for (int i = 0; i < 10; ++i) script->Objectives_Text.push_back("message " + std::to_string(i));
        env->setActive(true);
        frames(2);
        eng::Time::setTimeScale(1.0f); // past the briefing
    }
    int stepsDone() const { return int(std::count(script->Objectives.begin(), script->Objectives.end(), true)); }
    bool on(int activity) const { return script->Activities[size_t(activity)]->activeSelf(); }
    int money() const { return eng::Settings::getInt("money", 0); }
};

TEST(MissionScript, EachStepRunsInAFrameOfItsOwnAndNotWhilePaused) {
    MissionWorld w;
    EXPECT_TRUE(w.on(0));
    EXPECT_FALSE(w.on(1));
    // Two route points completed together: the second is noticed a frame later.
    w.triggers[0]->done = w.triggers[1]->done = true;
    w.frames(1);
    EXPECT_EQ(w.stepsDone(), 1);
    EXPECT_TRUE(w.on(1));
    EXPECT_EQ(w.money(), 100); // the first step's coins
    w.frames(1);
    EXPECT_EQ(w.stepsDone(), 2);
    EXPECT_TRUE(w.on(2));
    // Completed while paused: handled on the first frame after the pause ends.
    w.triggers[2]->done = true;
    eng::Time::setTimeScale(0.0f);
    w.frames(5);
    EXPECT_EQ(w.stepsDone(), 2);
    eng::Time::setTimeScale(1.0f);
    w.frames(1);
    EXPECT_EQ(w.stepsDone(), 3);
}

TEST(MissionScript, AtTheStationThePlayerTakesTheTruckAndTheLastStepCompletesOnce) {
    MissionWorld w;
    for (int i = 0; i < 7; ++i) {
        w.triggers[size_t(i)]->done = true;
        w.frames(1);
    }
    EXPECT_FALSE(w.truck->activeSelf());
    w.triggers[7]->done = true; // the station stop
    w.frames(1);
    EXPECT_TRUE(w.truck->activeSelf());
    EXPECT_EQ(w.truck->transform.position(), w.script->Activities[8]->transform.position());
    EXPECT_EQ(w.lm->drivenPanel(), 0);
    EXPECT_TRUE(w.on(9));
    w.triggers[9]->done = true;
    w.frames(1);
    EXPECT_TRUE(w.on(10));
    w.triggers[10]->done = true;
    w.frames(200); // the flag stays true for many frames; the level flow's result comes after two seconds
    EXPECT_TRUE(w.script->levelComplete);
    const auto& lines = eng::logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Level Complete Called"), 1);
    EXPECT_EQ(w.money(), 100 + 100 + 500 + MissionDescription::rewards[size_t(Level_Manager::levels)]);
}

} // namespace
