// The HUD's next-check line: which check it names, the distance along the route counting
// down, and the warning while the check would fail now.
#include "../level/trigger_world.h"

#include "engine/paths/waypoints.h"
#include "game/hud/hud_controller.h"
#include "game/level/detect_trigger_tag_speed.h"
#include "game/train/next_check_announcer.h"
#include "game/train/train_check_setter.h"
#include "game/train/train_checker.h"

namespace {

using trigger_test::TriggerWorld;

TEST(NextCheckText, NamesTheCheckAndTheWholeDistance) {
    struct Case {
        TrainChecks check;
        float limit, distance;
        const char* text;
    } cases[] = {{TrainChecks::speedCheck, 30, 180, "Speed check 30 in 180 m"},
                 {TrainChecks::speedCheck, 12.5f, 179.6f, "Speed check 13 in 180 m"},
                 {TrainChecks::TurnRightCheck, 30, 90.2f, "Turn right in 90 m"},
                 {TrainChecks::TurnLeftCheck, 30, 0.4f, "Turn left in 0 m"},
                 {TrainChecks::StationStop, 30, 1200, "Station stop in 1200 m"},
                 {TrainChecks::TurnRightCheck, 30, -3, "Turn right in 0 m"}};
    std::string line = "an earlier, longer line than any of these";
    for (const Case& c : cases) {
        nextCheckText(line, c.check, c.limit, c.distance);
        EXPECT_EQ(line, c.text);
    }
    // The platform: the speed still to lose, while there is some.
    platformStopText(line, 140.3f, 6.6f);
    EXPECT_EQ(line, "Stop at the platform in 140 m: slow down by 7");
    platformStopText(line, 12, 0.4f);
    EXPECT_EQ(line, "Stop at the platform in 12 m");
}

// A straight 400-unit route along +z, the locomotive on it, a HUD with the line, and checks
// placed beside the line.
struct Route {
    TriggerWorld w;
    eng::PathFollower* loco = nullptr;
    vHUDController* hud = nullptr;
    eng::Object* line = nullptr;
    eng::Object* warning = nullptr;
    eng::Text* text = nullptr;

    Route() {
        eng::Object* route = eng::createObject("Route");
        for (float z : {0.0f, 200.0f, 400.0f}) eng::createObject("P", route)->transform.setPosition({0, 0, z});
        auto* container = route->addComponent<eng::WaypointContainer>();
        eng::Object* l = eng::createObject("Loco");
        loco = l->addComponent<eng::PathFollower>();
        loco->speed = 0;
        loco->setRoute(container, true);
        w.train->train.emplace_back(loco);

        eng::Object* h = eng::createObject("Hud");
        hud = h->addComponent<vHUDController>();
        line = eng::createObject("NextCheck", h);
        line->setActive(false);
        hud->nextCheck = line;
        text = eng::createObject("Text", line)->addComponent<eng::Text>();
        hud->_nextCheckText = text;
        warning = eng::createObject("Warning", line);
        warning->setActive(false);
        hud->nextCheckWarning = warning;
    }
    TrainChecker* check(TrainChecks c, glm::vec3 at, bool active = true) {
        auto* k = w.trigger<TrainChecker>("Check", at, nullptr, active);
        k->currentCheck = c;
        return k;
    }
    void announce() { eng::createObject("Announcer")->addComponent<NextCheckAnnouncer>(); }
};

TEST(NextCheckLine, CountsDownToTheNearestCheckAheadAndWarnsWhileItWouldFail) {
    Route r;
    TrainChecker* speed = r.check(TrainChecks::speedCheck, {4, 0, 180});
    TrainChecker* turn = r.check(TrainChecks::TurnRightCheck, {-4, 0, 300});
    TrainChecker* later = r.check(TrainChecks::StationStop, {0, 0, 390}, false); // off: it cannot test yet
    r.announce();
    r.w.frames(1);
    ASSERT_TRUE(r.line->activeSelf());
    EXPECT_EQ(r.text->text, "Speed check 30 in 180 m");
    EXPECT_FALSE(r.warning->activeSelf());
    const eng::Color calm = r.text->color;

    r.w.train->speed = 30; // at the limit: the check would fail now
    r.loco->speed = 30;
    r.w.frames(60);
    EXPECT_EQ(r.text->text, "Speed check 30 in 150 m");
    EXPECT_TRUE(r.warning->activeSelf());
    EXPECT_EQ(r.text->color, r.hud->overSpeedColor);
    EXPECT_NE(calm, r.hud->overSpeedColor);

    r.loco->speed = 0;
    r.w.train->speed = 0; // passes
    speed->Check_Completed();
    r.w.frames(1);
    EXPECT_EQ(r.text->text, "Turn right in 270 m");
    EXPECT_TRUE(r.warning->activeSelf()); // not steering right
    r.w.train->turningRight = true;
    r.w.frames(1);
    EXPECT_FALSE(r.warning->activeSelf());

    turn->Check_Completed();
    r.w.frames(1);
    EXPECT_FALSE(r.line->activeSelf());
    later->object()->setActive(true);
    r.w.frames(1);
    EXPECT_EQ(r.text->text, "Station stop in 360 m");
}

// A route point between the train and the check may still change what it tests: the line waits
// until the train has passed it (also while the mission has not switched it on yet).
TEST(NextCheckLine, WaitsForTheRoutePointsBeforeTheCheck) {
    Route r;
    r.check(TrainChecks::speedCheck, {0, 0, 100});
    auto* limit = r.w.trigger<TrainCheckSetter>("Limit", {0, 0, 60}, nullptr, false); // not yet switched on
    limit->speedLimit = 6;
    r.announce();
    r.w.frames(1);
    EXPECT_FALSE(r.line->activeSelf());
    limit->object()->setActive(true);
    limit->Check_Completed();
    r.w.frames(1);
    ASSERT_TRUE(r.line->activeSelf());
    EXPECT_EQ(r.text->text, "Speed check 6 in 100 m");
}

// Levels 3, 4, 8 and 9 set a limit, then announce a turn just before the limit's check: the turn
// sets nothing the speed check tests, so the check is named from the moment the limit is set.
TEST(NextCheckLine, RoutePointsOfAnotherKindDoNotHoldTheCheckBack) {
    Route r;
    auto* limit = r.w.trigger<TrainCheckSetter>("Limit", {0, 0, 100});
    limit->speedLimit = 7;
    auto* turn = r.w.trigger<TrainCheckSetter>("Turn", {0, 0, 160});
    turn->currentSet = TrainSet::TurnLeftSet;
    r.check(TrainChecks::speedCheck, {0, 0, 170});
    r.check(TrainChecks::TurnLeftCheck, {0, 0, 230});
    r.announce();
    r.w.frames(1);
    EXPECT_FALSE(r.line->activeSelf()); // the limit is not set yet
    r.loco->speed = 60;
    r.w.frames(100); // 100 units on, at the limit's route point
    limit->Check_Completed();
    r.loco->speed = 0;
    r.w.frames(1);
    ASSERT_TRUE(r.line->activeSelf());
    EXPECT_EQ(r.text->text, "Speed check 7 in 70 m");
}

// The station stop is named once the station is announced, with the speed still to lose, and
// warns while even full braking would run past it.
TEST(NextCheckLine, NamesThePlatformStopOnceTheStationIsAnnounced) {
    Route r;
    auto* near = r.w.trigger<TrainCheckSetter>("StationNear", {0, 0, 100});
    near->currentSet = TrainSet::StationNear;
    auto* station = r.w.trigger<DetectTriggerTagSpeed>("Station", {0, 0, 300});
    station->tagtoDetect = {"TrainEngine"};
    station->standStillSpeed = 1;
    r.announce();
    r.w.frames(1);
    EXPECT_FALSE(r.line->activeSelf());
    near->Check_Completed();
    r.w.train->speed = 8;
    r.w.frames(1);
    ASSERT_TRUE(r.line->activeSelf());
    EXPECT_EQ(r.text->text, "Stop at the platform in 300 m: slow down by 7");
    EXPECT_FALSE(r.warning->activeSelf());
    r.loco->speed = 294 * 60; // to 6 units short: 7 to lose cannot be braked off there
    r.w.frames(1);
    r.loco->speed = 0;
    r.w.frames(1);
    EXPECT_EQ(r.text->text, "Stop at the platform in 6 m: slow down by 7");
    EXPECT_TRUE(r.warning->activeSelf());
}

TEST(NextCheckLine, HiddenOnceTheLastCheckIsBehind) {
    Route r;
    r.check(TrainChecks::speedCheck, {0, 0, 10});
    r.announce();
    r.loco->speed = 60;
    r.w.frames(30); // 30 units on: the check is behind
    EXPECT_FALSE(r.line->activeSelf());
}

TEST(NextCheckLine, HiddenWhileTheTrainHasNoRoute) {
    Route noRoute;
    noRoute.loco->route = nullptr;
    noRoute.check(TrainChecks::speedCheck, {0, 0, 100});
    noRoute.announce();
    noRoute.w.frames(1);
    EXPECT_FALSE(noRoute.line->activeSelf());
}

} // namespace
