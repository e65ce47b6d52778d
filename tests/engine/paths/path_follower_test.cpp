// Waypoint routes and path followers: position and speed along a route, the leg onto the route,
// orientation, the stop at the end, and a train's followers keeping their gaps.
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/paths/waypoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Seconds per frame. At 5 units per second a follower moves 0.1 units in each.
constexpr float kStep = 0.02f;

// Call load() before follower(): it creates the scene the car is placed in and sets the route
// pointer. Each test gets its own engine, so nothing carries over.
struct Paths : ::testing::Test {
    eng::Engine engine;
    eng::WaypointContainer* route = nullptr;

    // An L-shaped route: (0,0,0) → (10,0,0) → (10,0,10); 20 units long.
    void load(const std::vector<glm::vec3>& points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, bool loop = false) {
        engine.sceneManager().registerScene("S", 0, [points, loop](eng::Scene& s) {
            eng::Object* r = s.createObject("Route");
            // The container takes its waypoints from the children of its object, in the order they
            // are created here.
            for (const glm::vec3& p : points) s.createObject("P", r)->transform.setPosition(p);
            r->addComponent<eng::WaypointContainer>()->loop = loop;
        });
        ASSERT_TRUE(engine.loadSceneNow("S"));
        route = eng::activeScene()->find("Route")->getComponent<eng::WaypointContainer>();
    }
    eng::PathFollower* follower(glm::vec3 at = {0, 0, 0}, float speed = 5.0f) {
        eng::Object* o = eng::createObject("Car");
        o->transform.setPosition(at);
        auto* f = o->addComponent<eng::PathFollower>();
        // Keeps the follower still until a test starts it, so the test decides when travel begins.
        f->selfStart = false;
        f->speed = speed;
        return f;
    }
    void run(float seconds) {
        // Adding a half rounds to the nearest whole frame. A quotient that comes out just under 80
        // for 1.6 s would otherwise be cut to 79 and leave the car one step short.
        for (int i = 0; i < int(seconds / kStep + 0.5f); ++i) engine.frame(kStep);
    }
};

void expectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(Paths, ContainerMeasuresItsRoute) {
    load();
    EXPECT_EQ(route->count(), 3);
    EXPECT_FLOAT_EQ(route->length(), 20.0f);
    expectNear(route->pointAt(5), {5, 0, 0});
    expectNear(route->pointAt(15), {10, 0, 5});
    expectNear(route->pointAt(25), {10, 0, 10});  // clamped at the end
    route->loop = true;
    route->waypoint(0)->transform.setPosition({0, 0, 0.001f});  // a change makes it measure again
    run(kStep);
    // Looping adds the closing leg from (10,0,10) back to the start, about 14.14 units, for a
    // total near 34.14. The tolerance covers the small nudge given to waypoint 0.
    EXPECT_NEAR(route->length(), 20.0f + std::sqrt(200.0f), 1e-2f);
}

struct Sample {
    float seconds;
    glm::vec3 position;
    float yaw;  // degrees: 90 along +x, 0 along +z
};

TEST_F(Paths, TravelsAtItsSpeedAndStopsAtTheEnd) {
    load();
    eng::PathFollower* f = follower();
    f->setRoute(route, true);
    // The times add up: each row runs on from the one before. At 5 units per second the second row
    // ends exactly on the corner, where the yaw is halfway between the incoming 90 and the
    // outgoing 0.
    const Sample samples[] = {{1.0f, {5, 0, 0}, 90}, {1.0f, {10, 0, 0}, 45}, {1.0f, {10, 0, 5}, 0}};
    for (const Sample& s : samples) {
        run(s.seconds);
        expectNear(f->transform().position(), s.position, 1e-3f);
        EXPECT_NEAR(f->transform().eulerAngles().y, s.yaw, 1.0f);
    }
    EXPECT_TRUE(f->moving());
    // Only 5 units remain, which takes one second; the other four check that the follower stays on
    // the last waypoint and does not overshoot.
    run(5.0f);
    expectNear(f->transform().position(), {10, 0, 10});
    EXPECT_TRUE(f->finished());
    EXPECT_FALSE(f->moving());
    EXPECT_FLOAT_EQ(f->distance(), 20.0f);
}

TEST_F(Paths, ZeroSpeedAndPauseStandStill) {
    load();
    eng::PathFollower* f = follower({0, 0, 0}, 0.0f);
    f->setRoute(route, true);
    run(1.0f);
    expectNear(f->transform().position(), {0, 0, 0});
    f->setSpeed(10.0f);
    run(0.5f);
    expectNear(f->transform().position(), {5, 0, 0});
    eng::Time::setTimeScale(0.0f);
    // Frames still run at time scale 0 but carry no scaled time, so the follower holds its place
    // without being stopped.
    run(1.0f);
    eng::Time::setTimeScale(1.0f);
    expectNear(f->transform().position(), {5, 0, 0});
    f->stopMoving();
    run(1.0f);
    expectNear(f->transform().position(), {5, 0, 0});
    f->startMoving();  // resumes where it stopped
    run(0.5f);
    expectNear(f->transform().position(), {10, 0, 0});
}

TEST_F(Paths, AssignWithoutStartingWaitsForStart) {
    load();
    eng::PathFollower* f = follower({3, 0, -4});
    f->setRoute(route, false);
    run(1.0f);
    expectNear(f->transform().position(), {3, 0, -4});
    // The jump to the first waypoint happens inside this call, since no frame runs before the
    // position is checked.
    f->startMoving();  // without the leg option it begins on waypoint 0
    expectNear(f->transform().position(), {0, 0, 0});
}

TEST_F(Paths, MovesOntoTheRouteFirst) {
    load();
    eng::PathFollower* f = follower({0, 0, -5});
    // Set before the route is assigned, because assigning with true starts the movement at once
    // and the approach leg is chosen then.
    f->moveOntoRoute = true;
    f->setRoute(route, true);
    EXPECT_TRUE(f->onApproach());
    // The leg is 5 units long and is covered at the normal speed of 5, so half a second reaches
    // its middle and a full second reaches waypoint 0.
    run(0.5f);
    expectNear(f->transform().position(), {0, 0, -2.5f});
    EXPECT_NEAR(f->transform().eulerAngles().y, 0.0f, 1.0f);  // heading for waypoint 0 along +z
    run(0.5f);
    expectNear(f->transform().position(), {0, 0, 0});
    run(1.0f);
    EXPECT_FALSE(f->onApproach());
    expectNear(f->transform().position(), {5, 0, 0});
    EXPECT_EQ(f->nextWaypoint(), 1);
}

TEST_F(Paths, SelfStartBeginsWhenTheSceneStarts) {
    load();
    eng::Object* o = eng::createObject("Car");
    // Built by hand because follower() turns selfStart off, and this test relies on its default.
    auto* f = o->addComponent<eng::PathFollower>();
    f->route = eng::Ref<eng::WaypointContainer>(route);
    f->speed = 5.0f;
    run(1.0f);
    EXPECT_TRUE(f->moving());
    // A full second of travel would give about 5; the looser bound leaves room for the start
    // itself.
    EXPECT_GT(o->transform.position().x, 4.0f);
}

// The locomotive starts on waypoint 0, the wagons behind it travel onto the route first; with
// the same speed each frame, however it varies, the gaps along the route stay as placed.
TEST_F(Paths, FollowersOfOneTrainKeepTheirGaps) {
    load({{0, 0, 0}, {30, 0, 0}, {50, 0, 20}, {50, 0, 60}, {20, 0, 80}}, true);
    eng::PathFollower* loco = follower({0, 0, 0}, 0.0f);
    eng::PathFollower* w1 = follower({-12, 0, 0}, 0.0f);
    eng::PathFollower* w2 = follower({-24, 0, 0}, 0.0f);
    loco->setRoute(route, true);
    for (auto* w : {w1, w2}) {
        // Assigned without starting, so that moveOntoRoute is in place when startMoving runs.
        // Otherwise the wagons would jump to waypoint 0 and lose their spacing.
        w->setRoute(route, false);
        w->moveOntoRoute = true;
        w->startMoving();
    }
    for (int i = 0; i < 2000; ++i) {
        // Swings between 2 and 10 units per second. Over the 40 s of the loop the locomotive
        // covers about 245 units of a route about 217 long, so it passes the start again.
        const float speed = 6.0f + 4.0f * std::sin(float(i) * 0.01f);
        for (auto* f : {loco, w1, w2}) f->setSpeed(speed);
        engine.frame(kStep);
    }
    const float len = route->length();
    auto gap = [&](eng::PathFollower* a, eng::PathFollower* b) {
        // Distances start over on a looped route. With the leader at 5 and the wagon 7 short of
        // the end, the difference is 12 minus the length, and adding the length back gives 12.
        float g = a->distance() - b->distance();
        while (g < 0) g += len;
        return g;
    };
    EXPECT_GT(loco->distance() + len, 100.0f);  // it went round a good part of the loop
    EXPECT_NEAR(gap(loco, w1), 12.0f, 1e-2f);
    EXPECT_NEAR(gap(w1, w2), 12.0f, 1e-2f);
}

TEST_F(Paths, WheelbaseTurnsALongVehicleThroughACorner) {
    load();
    eng::PathFollower* f = follower();
    f->wheelbase = 4.0f;
    f->setRoute(route, true);
    run(1.6f);  // 8 units: the front axle just reaches the corner
    EXPECT_NEAR(f->transform().eulerAngles().y, 90.0f, 1.0f);
    run(0.4f);
    // The axles sit 2 units either side of the position, at 8 and 12 along the route. Those are
    // the points (8,0,0) and (10,0,2), and the line between them points at 45 degrees.
    EXPECT_NEAR(f->transform().eulerAngles().y, 45.0f, 1.0f);  // 10 units: the axles straddle it
}

TEST_F(Paths, EmptyOrMissingRouteLogsAndStaysPut) {
    // The container exists but has no waypoints. Starting before it is assigned gives the first
    // message, and assigning it gives the second.
    load({});
    eng::clearLog();
    eng::PathFollower* f = follower({1, 2, 3});
    f->startMoving();
    EXPECT_TRUE(eng::logContains("has no route"));
    f->setRoute(route, true);
    EXPECT_TRUE(eng::logContains("has an empty route"));
    run(1.0f);
    // The follower keeps its placed position; a failed start does not move it to the origin.
    expectNear(f->transform().position(), {1, 2, 3});
    EXPECT_FALSE(f->moving());
}

} // namespace
