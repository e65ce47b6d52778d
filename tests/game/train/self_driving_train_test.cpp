// The self-driving train: the engine chases its route's waypoints in a loop, each wagon snaps to
// its coupling point on the vehicle ahead within the same frame, and a chain keeps working when
// wagons are switched off and on; empty routes and wagons without a leader stand still.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/paths/waypoints.h"
#include "game/train/train_car.h"
#include "game/train/train_engine.h"
#include "game/train/train_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A square circuit of side 40 (corners only) and an engine with `wagons` wagons; every vehicle
// carries a coupling point 6 units behind it.
struct Loop {
    eng::Engine engine;
    TrainEngine* loco = nullptr;
    std::vector<TrainCar*> cars;
    TrainPath* path = nullptr;

    explicit Loop(int wagons = 3, std::vector<glm::vec3> points = {{0, 0, 0}, {40, 0, 0}, {40, 0, 40}, {0, 0, 40}}) {
        engine.sceneManager().registerScene("S", 0, [&, wagons, points](eng::Scene& s) {
            eng::Object* r = s.createObject("Circuit");
            for (glm::vec3 p : points) s.createObject("W", r)->transform.setPosition(p);
            r->addComponent<eng::WaypointContainer>();
            path = r->addComponent<TrainPath>();
            eng::Object* e = s.createObject("Engine");
            e->transform.setPosition({-5, 0, 0});
            loco = e->addComponent<TrainEngine>();
            loco->circuit = path;
            loco->speed = 10.0f;
            eng::Object* ahead = e;
            for (int k = 0; k < wagons; ++k) {
                eng::Object* hitch = s.createObject("Hitch", ahead);
                hitch->transform.setLocalPosition({0, 0, -6});
                eng::Object* w = s.createObject("Wagon" + std::to_string(k));
                auto* car = w->addComponent<TrainCar>();
                car->followObject = hitch;
                cars.push_back(car);
                ahead = w;
            }
        });
        EXPECT_TRUE(engine.loadSceneNow("S"));
    }
    void run(float seconds, float step = 0.05f) {
        for (int i = 0; i < int(seconds / step + 0.5f); ++i) engine.frame(step);
    }
    glm::vec3 pos(const eng::Component* c) const { return c->object()->transform.position(); }
    /// Largest distance of a wagon from its coupling point.
    float couplingError() const {
        float e = 0.0f;
        for (TrainCar* c : cars) e = std::max(e, glm::length(pos(c) - c->followObject->transform.position()));
        return e;
    }
};

TEST(SelfDrivingTrain, StartsOnTheFirstWaypointAndChasesTheNext) {
    Loop l;
    l.run(0.05f);
    EXPECT_NEAR(l.pos(l.loco).x, 0.5f, 1e-3f); // put on waypoint 0, then 10 units/s toward waypoint 1
    EXPECT_EQ(l.loco->progressNum, 1);
    ASSERT_TRUE(l.loco->target);
    EXPECT_EQ(l.loco->target->name, "Engine Waypoint Target");
    l.run(3.7f); // within 4 units of waypoint 1: the next one becomes the target
    EXPECT_EQ(l.loco->progressNum, 2);
}

TEST(SelfDrivingTrain, LoopWrapsToTheFirstWaypointAndWagonsStayCoupled) {
    Loop l;
    float worst = 0.0f;
    bool wrapped = false;
    for (int i = 0; i < 400; ++i) { // 20 s: once round the 160-unit square and on
        l.run(0.05f);
        worst = std::max(worst, l.couplingError());
        if (l.loco->progressNum == 0) wrapped = true;
        if (wrapped && l.loco->progressNum == 1) break;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_LT(worst, 1e-4f); // every wagon sits on its coupling point after every frame
    // After the wrap the wagons head for the first waypoints again as well.
    for (TrainCar* c : l.cars) EXPECT_LE(c->_currentIndex, 1);
}

TEST(SelfDrivingTrain, CloseWaypointsAreSkippedOnePerFrame) {
    Loop l(0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {50, 0, 0}});
    l.run(0.05f);
    EXPECT_EQ(l.loco->progressNum, 1);
    l.run(0.05f);
    EXPECT_EQ(l.loco->progressNum, 2);
    l.run(0.1f);
    EXPECT_EQ(l.loco->progressNum, 4);
}

TEST(SelfDrivingTrain, ResetPutsTheEngineBackButKeepsItsTarget) {
    Loop l;
    l.run(5.0f);
    const int chasing = l.loco->progressNum;
    l.loco->Reset();
    EXPECT_NEAR(glm::length(l.pos(l.loco)), 0.0f, 1e-4f);
    EXPECT_EQ(l.loco->progressNum, chasing);
}

TEST(SelfDrivingTrain, TurnNeverOvershootsTheTarget) {
    Loop l(0);
    l.loco->rotationDamping = 100.0f; // 5 times the frame's turn: a full turn, not beyond
    l.run(0.05f);
    const glm::vec3 f = l.loco->object()->transform.forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-3f);
    EXPECT_NEAR(f.z, 0.0f, 1e-3f);
}

TEST(SelfDrivingTrain, WagonSwitchedOffAndOnFollowsAgain) {
    Loop l;
    l.run(1.0f);
    TrainCar* first = l.cars[0];
    first->setEnabled(false);
    const glm::vec3 parked = l.pos(first);
    l.run(1.0f);
    EXPECT_EQ(l.pos(first), parked); // off: not moved by its leader
    first->setEnabled(true);
    l.run(0.5f);
    EXPECT_LT(l.couplingError(), 1e-4f);
    EXPECT_EQ(l.loco->PositionUpdated.size(), 1u); // subscribed once, not twice
}

TEST(SelfDrivingTrain, EmptyCircuitAndLeaderlessWagonStandStill) {
    Loop l(1, {});
    eng::Object* lone = eng::createObject("Lone");
    lone->transform.setPosition({7, 0, 7});
    lone->addComponent<TrainCar>(); // no coupling point at all
    eng::clearLog();
    l.run(1.0f);
    EXPECT_EQ(l.pos(l.loco), glm::vec3(-5, 0, 0));
    EXPECT_EQ(lone->transform.position(), glm::vec3(7, 0, 7));
    EXPECT_TRUE(eng::logLines().empty()); // and nothing is written every frame
}

TEST(SelfDrivingTrain, CopiedTrainDrivesItsOwnWagons) {
    Loop l(2);
    l.run(0.5f);
    // The whole train copied under one root: the copy's wagons follow the copy's engine only.
    eng::Object* root = eng::createObject("Copy");
    for (eng::Object* o : {l.loco->object(), l.cars[0]->object(), l.cars[1]->object()}) o->setParent(root);
    eng::Object* copy = eng::instantiate(root);
    l.run(1.0f);
    auto* copyEngine = copy->find("Engine")->getComponent<TrainEngine>();
    auto* copyCar = copy->find("Wagon1")->getComponent<TrainCar>();
    EXPECT_EQ(copyEngine->PositionUpdated.size(), 1u);
    EXPECT_EQ(l.loco->PositionUpdated.size(), 1u);
    EXPECT_LT(glm::length(copyCar->object()->transform.position() - copyCar->followObject->transform.position()), 1e-4f);
}

} // namespace
