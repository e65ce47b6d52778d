// Train checks: what each setter puts on the train, what each checker tests when the
// locomotive arrives, and that the HUD's warning and the speed check agree.
#include "../level/trigger_world.h"

#include "game/hud/hud_controller.h"
#include "game/level/detect_trigger_parent.h"
#include "game/train/train_check_setter.h"
#include "game/train/train_checker.h"

namespace {

using trigger_test::TriggerWorld;

// The trigger is created switched off, so its rule and limit are in place before activation.
// Arrival is simulated by calling onTriggerEnter directly, which is why all triggers can share the
// origin.
TrainCheckSetter* setter(TriggerWorld& w, TrainSet s, float limit = 30) {
    auto* t = w.trigger<TrainCheckSetter>("Setter", {}, nullptr, false);
    t->currentSet = s;
    t->speedLimit = limit;
    t->object()->setActive(true);
    return t;
}
// Same order as setter(): configure first, then switch on. It takes no limit because a speed check
// compares against the limit held by the train.
TrainChecker* checker(TriggerWorld& w, TrainChecks c) {
    auto* t = w.trigger<TrainChecker>("Checker", {}, nullptr, false);
    t->currentCheck = c;
    t->object()->setActive(true);
    return t;
}

TEST(TrainCheckSetter, EachRuleIsOnTheTrainWhenDoneTurnsTrue) {
    struct Case {
        TrainSet set;
        // The last three columns are 0 or 1 and are converted to bool when compared with the
        // train's flags.
        float limit, turnLeft, turnRight, near;
    } cases[] = {{TrainSet::speedSet, 12, 0, 0, 0},
                 {TrainSet::TurnRightSet, 30, 0, 1, 0},
                 {TrainSet::TurnLeftSet, 30, 1, 0, 0},
                 {TrainSet::StationNear, 30, 0, 0, 1}};
    // A new world for each row keeps a flag raised by one rule from leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.set));
        TriggerWorld w;
        // Each setter gets a limit of 12, but only the speedSet row expects 12 on the train. The
        // others expect the initial 30, which shows that a turn or station rule leaves the speed
        // limit alone.
        TrainCheckSetter* s = setter(w, c.set, 12);
        EXPECT_TRUE(w.arrowsAt(s->object()));
        EXPECT_FALSE(w.marker->activeSelf()); // checks never take the marker
        // The rule must already be there when a script sees `done`.
        bool ruleSeenWithDone = false;
        // Sampled inside the event, because a look after onTriggerEnter returns could not tell
        // which was written first. The speedSet row pins the order: its limit changes from 30 to
        // 12, so an event raised before the write would still see 30.
        s->CompleteEvent.add([&] { ruleSeenWithDone = s->done && w.train->speedLimit == c.limit; });
        s->onTriggerEnter(*w.vehicle("TrainEngine"));
        EXPECT_TRUE(s->done);
        EXPECT_TRUE(ruleSeenWithDone);
        EXPECT_EQ(w.train->speedLimit, c.limit);
        EXPECT_EQ(w.train->turnLeft, bool(c.turnLeft));
        EXPECT_EQ(w.train->turnRight, bool(c.turnRight));
        EXPECT_EQ(w.train->StationNear, bool(c.near));
        // Setters and checkers have separate sounds, so counting both proves that the right one
        // played, and just once.
        EXPECT_EQ(w.checkpointSounds(), 1);
        EXPECT_EQ(w.checkerSounds(), 0);
        EXPECT_FALSE(w.arrowsOn());
        EXPECT_FALSE(s->object()->activeSelf());
    }
}

struct CheckCase {
    const char* name;
    TrainChecks check;
    float speed, limit;
    bool steerLeft, steerRight; // this frame's steering
    bool announced;             // the setter's turn flag was raised
    bool fails;
};

class Checker : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Checker, TestsTheTrainOnArrival) {
    const CheckCase& c = GetParam();
    TriggerWorld w;
    Train& t = *w.train;
    t.speed = c.speed;
    t.speedLimit = c.limit;
    t.turningLeft = c.steerLeft;
    t.turningRight = c.steerRight;
    // Both flags are raised together so that clearing the wrong one shows: a right-turn check must
    // drop turnRight and leave turnLeft as it was.
    t.turnLeft = t.turnRight = c.announced;
    TrainChecker* k = checker(w, c.check);
    k->onTriggerEnter(*w.vehicle("TrainEngine"));
    EXPECT_TRUE(k->done);
    // The outcome is read from the level, not from the checker, since done turns true for a pass
    // and a failure alike.
    EXPECT_EQ(w.levelEnded(), c.fails);
    // A failed check still completes.
    EXPECT_EQ(w.checkerSounds(), 1);
    EXPECT_EQ(w.checkpointSounds(), 0);
    // Comparing the whole list also proves that a failure adds no further event and that
    // completion is reported once.
    EXPECT_EQ(w.events, std::vector<std::string>{"Checker done"});
    EXPECT_FALSE(k->object()->activeSelf());
    // The turn it checks is no longer announced, passed or not.
    if (c.check == TrainChecks::TurnRightCheck) {
        EXPECT_FALSE(t.turnRight);
        EXPECT_EQ(t.turnLeft, c.announced);
    }
    if (c.check == TrainChecks::TurnLeftCheck) {
        EXPECT_FALSE(t.turnLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Checker,
    ::testing::Values(CheckCase{"SpeedBelow", TrainChecks::speedCheck, 29.9f, 30, false, false, false, false},
                      CheckCase{"SpeedAtLimit", TrainChecks::speedCheck, 30, 30, false, false, false, true},
                      CheckCase{"SpeedAbove", TrainChecks::speedCheck, 31, 30, false, false, false, true},
                      CheckCase{"RightHeld", TrainChecks::TurnRightCheck, 5, 30, false, true, true, false},
                      CheckCase{"RightNotHeld", TrainChecks::TurnRightCheck, 5, 30, false, false, true, true},
                      CheckCase{"RightSteeredLeft", TrainChecks::TurnRightCheck, 5, 30, true, false, true, true},
                      CheckCase{"LeftHeld", TrainChecks::TurnLeftCheck, 5, 30, true, false, true, false},
                      CheckCase{"LeftSteeredRight", TrainChecks::TurnLeftCheck, 5, 30, false, true, true, true},
                      // No setter raised the turn: the steering is tested all the same.
                      CheckCase{"RightWithoutSetterHeld", TrainChecks::TurnRightCheck, 5, 30, false, true, false,
                                false},
                      CheckCase{"LeftWithoutSetterNotHeld", TrainChecks::TurnLeftCheck, 5, 30, false, false, false,
                                true},
                      CheckCase{"StationStopTestsNothing", TrainChecks::StationStop, 99, 1, false, false, false,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrainChecks, OnlyTheLocomotiveTriggersThem) {
    TriggerWorld w;
    w.train->speed = 50;
    TrainCheckSetter* s = setter(w, TrainSet::speedSet, 5);
    TrainChecker* k = checker(w, TrainChecks::speedCheck);
    // The last tag differs from the accepted one only in case, so the match must be
    // case-sensitive. One setter and one checker serve all four tags, which works because none of
    // them may complete either trigger.
    for (const char* tag : {"Player", "Wagon", "Untagged", "trainengine"}) {
        s->onTriggerEnter(*w.vehicle(tag));
        k->onTriggerEnter(*w.vehicle(tag));
    }
    EXPECT_FALSE(s->done);
    EXPECT_FALSE(k->done);
    // Still the initial limit; an accepted tag would have lowered it to 5. The train's 50 is above
    // both, so an accepted tag would also have ended the level.
    EXPECT_EQ(w.train->speedLimit, 30);
    EXPECT_FALSE(w.levelEnded());
    EXPECT_EQ(w.voices(), 0);
}

TEST(TrainChecks, FailureEndsTheLevelWithScenarioOne) {
    TriggerWorld w;
    Level_Changer* flow = w.flow();
    w.train->speed = 31;
    checker(w, TrainChecks::speedCheck)->onTriggerEnter(*w.vehicle("TrainEngine"));
    // The result is not there at once: frames must run before the failure panel is logged. The
    // ASSERT below stops the test if it never appears, so the score and scenario are not read too
    // early.
    w.frames(130);
    ASSERT_TRUE(eng::logContains("Level Failed Panel"));
    EXPECT_EQ(flow->resultScore(), 0);
    EXPECT_EQ(flow->resultFailScenario(), 1);
}

TEST(TrainChecks, WithoutTrainOrManagerTheyCompleteAndTestNothing) {
    const TriggerWorld::Options worlds[] = {{true, true, true, false}, {false, false, false, false}};
    for (const auto& o : worlds) {
        TriggerWorld w(o);
        TrainCheckSetter* s = setter(w, TrainSet::TurnLeftSet);
        // Nobody steers left here, and with a train and manager present that fails, as the
        // LeftWithoutSetterNotHeld row shows. A level that goes on therefore means the test was
        // skipped, not passed.
        TrainChecker* k = checker(w, TrainChecks::TurnLeftCheck);
        s->onTriggerEnter(*w.vehicle("TrainEngine"));
        k->onTriggerEnter(*w.vehicle("TrainEngine"));
        EXPECT_TRUE(s->done);
        EXPECT_TRUE(k->done);
        EXPECT_FALSE(w.levelEnded());
    }
}

// One rule for "too fast": the HUD warns exactly where the speed check fails.
TEST(TrainChecks, HudWarnsExactlyWhenTheSpeedCheckFails) {
    // The speeds close in on the limit of 30 from both sides: 29 and 29.99 pass, while 30, 30.01
    // and 45 are too fast. The limit itself already counts as too fast.
    for (float speed : {29.0f, 29.99f, 30.0f, 30.01f, 45.0f}) {
        SCOPED_TRACE(speed);
        TriggerWorld w;
        eng::Object* h = eng::createObject("Hud");
        auto* hud = h->addComponent<vHUDController>();
        // Starts switched on, so for the two lower speeds UpdateSpeed has to hide it, not merely
        // leave it alone.
        eng::Object* warning = eng::createObject("Warning");
        hud->overSpeedWarning = warning;
        w.train->speed = speed;
        hud->UpdateSpeed(speed, w.train->speedLimit);
        checker(w, TrainChecks::speedCheck)->onTriggerEnter(*w.vehicle("TrainEngine"));
        // The HUD, the checker and Train::Overspeed() are all held to the same outcome, so
        // changing the comparison in just one of them fails here.
        EXPECT_EQ(warning->activeSelf(), w.levelEnded());
        EXPECT_EQ(w.train->Overspeed(), w.levelEnded());
    }
}

// A group that completes a later point first passes over an earlier checker: no test there
// (the train is far too fast), but its turn prompt ends.
TEST(TrainChecks, CheckerPassedOverByItsGroupTestsNothing) {
    TriggerWorld w;
    w.train->speed = 99;
    w.train->turnRight = true;
    eng::Object* group = eng::createObject("Route");
    // The group stays off until its triggers are added and configured, so its component starts
    // with the full set of children. Their order matters: the two checkers come before the setter
    // that is entered.
    group->setActive(false);
    group->addComponent<DetectTriggerParent>();
    auto* speed = w.trigger<TrainChecker>("Speed", {}, group);
    auto* turn = w.trigger<TrainChecker>("Turn", {}, group);
    turn->currentCheck = TrainChecks::TurnRightCheck;
    auto* last = w.trigger<TrainCheckSetter>("Last", {}, group);
    group->setActive(true);
    w.frames(1);
    // Only the last point is entered; the group has to complete the two before it. At 99 against a
    // limit of 30, with nobody steering, either checker would end the level if it ran its test.
    last->onTriggerEnter(*w.vehicle("TrainEngine"));
    EXPECT_TRUE(speed->done);
    EXPECT_TRUE(turn->done);
    EXPECT_FALSE(w.levelEnded());
    EXPECT_FALSE(w.train->turnRight);
    // Points passed over turn done without a sound or an event, so just the point that was really
    // reached is reported.
    EXPECT_EQ(w.checkerSounds(), 0);
    EXPECT_EQ(w.events, std::vector<std::string>{"Last done"});
}

} // namespace
