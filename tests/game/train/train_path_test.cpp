// Measured routes: lengths, positions and directions along straight and smoothed segments, the
// search cursor, and routes with missing or no waypoints.
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/paths/waypoints.h"
#include "game/train/train_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each axis is checked on its own, so a failure names the component that is off; tol is an
// absolute distance, not a ratio.
void expectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Each test builds its own scene through the engine. load() sets path to the component inside the
// scene it has just loaded, so path must be read again after another scene is loaded.
struct Routes : ::testing::Test {
    eng::Engine engine;
    TrainPath* path = nullptr;

    // The L-shaped route (0,0,0) -> (10,0,0) -> (10,0,10) unless told otherwise.
    TrainPath* load(std::vector<glm::vec3> points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, bool smooth = false) {
        // The points are captured by value because the builder runs later, inside loadSceneNow.
        // The container's list is not filled here; the route is made from the child objects in
        // creation order.
        engine.sceneManager().registerScene("S", 0, [points, smooth](eng::Scene& s) {
            eng::Object* r = s.createObject("Route");
            r->transform.setPosition({3, 0, 3}); // where an empty route answers from
            for (const glm::vec3& p : points) s.createObject("P", r)->transform.setPosition(p);
            r->addComponent<eng::WaypointContainer>();
            r->addComponent<TrainPath>()->_smoothRoute = smooth;
        });
        // EXPECT is used because ASSERT can only return from a void function, and load() returns a
        // pointer.
        EXPECT_TRUE(engine.loadSceneNow("S"));
        engine.frame(1.0 / 60.0); // start measures the route
        path = eng::activeScene()->find("Route")->getComponent<TrainPath>();
        return path;
    }
};

TEST_F(Routes, StraightRouteMeasuresAndAnswersPositions) {
    load();
    // The entries are running totals per waypoint: 0, then 10 along x, then 10 more along z.
    // Counting the way back from (10,0,10) to the start would add about 14.14.
    EXPECT_EQ(path->_distances, (std::vector<float>{0, 10, 20}));
    EXPECT_FLOAT_EQ(path->Length(), 20.0f); // the closing segment is not counted
    struct Case {
        float dist;
        glm::vec3 position;
    } cases[] = {{0, {0, 0, 0}}, {5, {5, 0, 0}}, {15, {10, 0, 5}}, {20, {10, 0, 10}}, {25, {10, 0, 10}}};
    // Distance 15 uses up the 10 of the first leg and goes 5 into the second, giving (10,0,5).
    // Distance 25 is past the end and stays on the last waypoint.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dist);
        expectNear(path->GetRoutePosition_NotLooped(c.dist), c.position);
    }
    const TrainPath::RoutePoint mid = path->GetRoutePoint(15);
    expectNear(mid.direction, {0, 0, 1});
    expectNear(path->GetRoutePoint(20).direction, {0, 0, 0}); // both ends clamp: no direction
}

TEST_F(Routes, QueryBehindTheCursorSearchesFromTheStart) {
    load();
    // This query moves the cursor to the second leg. The next one, at 5, lies before it, so a
    // search that only went forward from the cursor would miss the first leg.
    expectNear(path->GetRoutePosition_NotLooped(15), {10, 0, 5});
    expectNear(path->GetRoutePosition_NotLooped(5), {5, 0, 0});
    // Two readers taking turns (a locomotive ahead, a wagon behind) each get their own point.
    for (float d = 0; d < 10; d += 1.5f) {
        // From d = 3 on, the two readers sit on different legs (11 and 3), so the cursor has to go
        // forward and back on every turn of the loop.
        expectNear(path->GetRoutePosition_NotLooped(d + 8), path->GetRoutePosition_NotLooped(d + 8));
        expectNear(path->GetRoutePosition_NotLooped(d), {d, 0, 0});
    }
}

TEST_F(Routes, SmoothRoutePassesThroughItsWaypoints) {
    const glm::vec3 p0{-1, 0, 2}, p1{0, 0, 0}, p2{4, 1, 0}, p3{5, 0, 3};
    // The curve meets its two inner points exactly at 0 and 1; the outer points only shape the
    // bend between them.
    expectNear(TrainPath::CatmullRom(p0, p1, p2, p3, 0), p1);
    expectNear(TrainPath::CatmullRom(p0, p1, p2, p3, 1), p2);
    load({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    expectNear(path->GetRoutePosition_NotLooped(10), {10, 0, 0});
    // Distance 15 is halfway along the second leg. The usual Catmull-Rom weights there are (-1, 9,
    // 9, -1)/16, so x = (90 + 90)/16 = 11.25, outside the corner at 10.
    const glm::vec3 bend = path->GetRoutePosition_NotLooped(15);
    EXPECT_GT(bend.x, 10.0f); // the curve swings out through the corner
    EXPECT_EQ(path->p0n, 0);
    EXPECT_EQ(path->p3n, 3);
    expectNear(path->GetRoutePosition_NotLooped(30), {0, 0, 10});
}

TEST_F(Routes, EmptyAndSinglePointRoutesAnswerTheirStart) {
    load({});
    EXPECT_EQ(path->Length(), 0.0f);
    // With no waypoints there is no segment to search, so the distance is ignored and the route
    // object's own position is the answer.
    expectNear(path->GetRoutePoint(5).position, {3, 0, 3});
    expectNear(path->GetRoutePoint(5).direction, {0, 0, 0});
    engine.sceneManager().registerScene("One", 1, [](eng::Scene& s) {
        eng::Object* r = s.createObject("Route");
        s.createObject("P", r)->transform.setPosition({1, 2, 3});
        r->addComponent<eng::WaypointContainer>();
        r->addComponent<TrainPath>();
    });
    ASSERT_TRUE(engine.loadSceneNow("One"));
    engine.frame(1.0 / 60.0);
    // The route is looked up again because path still refers to the one in scene S.
    TrainPath* one = eng::activeScene()->find("Route")->getComponent<TrainPath>();
    EXPECT_EQ(one->Length(), 0.0f);
    expectNear(one->GetRoutePosition_NotLooped(4), {1, 2, 3});
}

TEST_F(Routes, MissingWaypointIsSkippedNotMeasuredAtTheOrigin) {
    engine.sceneManager().registerScene("Gap", 0, [](eng::Scene& s) {
        eng::Object* r = s.createObject("Route");
        auto* c = r->addComponent<eng::WaypointContainer>();
        for (glm::vec3 p : {glm::vec3{5, 0, 5}, glm::vec3{15, 0, 5}, glm::vec3{15, 0, 15}}) {
            eng::Object* w = s.createObject("P");
            w->transform.setPosition(p);
            c->waypoints.push_back(w);
        }
        // The list now has four entries with an empty one at index 1. Measured as the origin, it
        // would make the length about 7.07 + 15.81 + 10 = 32.88 instead of 20.
        c->waypoints.insert(c->waypoints.begin() + 1, eng::ObjRef{}); // a waypoint the scene lost
        r->addComponent<TrainPath>();
    });
    ASSERT_TRUE(engine.loadSceneNow("Gap"));
    engine.frame(1.0 / 60.0);
    TrainPath* p = eng::activeScene()->find("Route")->getComponent<TrainPath>();
    EXPECT_EQ(p->_numPoints, 3);
    EXPECT_FLOAT_EQ(p->Length(), 20.0f);
    expectNear(p->GetRoutePosition_NotLooped(5), {10, 0, 5});
}

} // namespace
