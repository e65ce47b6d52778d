// Level crossings close for a train and open after it; the city's cars go round their streets
// and give way to the player's truck.
#include "content/places/railside.h"
#include "content/places/street_car.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <functional>

namespace {

using content::places::Polyline;

struct World {
    eng::Engine engine;
    explicit World(const std::function<void(eng::Scene&)>& build) {
        engine.sceneManager().registerScene("Props", 0, build);
        EXPECT_TRUE(engine.loadSceneNow("Props"));
    }
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) engine.frame(1.0 / 60);
    }
    eng::Scene& scene() { return *engine.sceneManager().activeScene(); }
};

// How far an arm is lowered: 0 standing up, 1 across the road.
float lowered(const eng::Object* pivot) {
    float x = pivot->transform.localEulerAngles().x;
    if (x > 180) x -= 360;
    return 1.0f + x / 80.0f;
}

TEST(LevelCrossing, ItsBarriersComeDownForATrainAndGoUpAfterIt) {
    eng::Object* loco = nullptr;
    World w([&](eng::Scene& s) {
        eng::Object* root = s.createObject("Line");
        // A line along z, a road across it at z = 100, and a second road that never meets it.
        content::places::buildRailside(root, {{0, 0, 0}, {0, 0, 400}}, {{{-50, 0, 100}, {50, 0, 100}}, {{20, 0, 0}, {80, 0, 300}}});
        loco = s.createObject("Locomotive");
        loco->tag = "TrainEngine";
        loco->transform.setPosition({0, 0, -300});
    });
    const auto crossings = w.scene().findObjectsOfType<content::places::LevelCrossing>();
    ASSERT_EQ(crossings.size(), 1u) << "one road crosses the line";
    EXPECT_NEAR(crossings[0]->transform().position().z, 100, 0.01f);
    ASSERT_EQ(crossings[0]->arms.size(), 2u);
    w.run(0.5f);
    for (auto& a : crossings[0]->arms) EXPECT_NEAR(lowered(a.get()), 0.0f, 0.01f) << "open while no train is near";
    loco->transform.setPosition({0, 0, 60});
    w.run(2.5f);
    for (auto& a : crossings[0]->arms) EXPECT_NEAR(lowered(a.get()), 1.0f, 0.01f) << "closed with the train 40 away";
    loco->transform.setPosition({0, 0, 250});
    w.run(2.5f);
    for (auto& a : crossings[0]->arms) EXPECT_NEAR(lowered(a.get()), 0.0f, 0.01f) << "open once it has gone";
}

TEST(StreetCar, DrivesRoundItsLoopAndWaitsForThePlayerAhead) {
    eng::Object* car = nullptr;
    eng::Object* truck = nullptr;
    const Polyline square = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
    World w([&](eng::Scene& s) {
        car = content::places::buildStreetCar(s.createObject("Streets"), square, 0.0f, eng::Color::white());
        truck = s.createObject("Truck");
        truck->tag = "Player";
        truck->transform.setPosition({500, 0, 500});
    });
    auto* c = car->getComponent<content::places::StreetCar>();
    ASSERT_NE(c, nullptr);
    w.run(2.0f);
    // Along the first side (+x), in its lane on the right of the line (-z for +x).
    EXPECT_NEAR(car->transform.position().x, 2.0f * c->speed, 0.5f);
    EXPECT_NEAR(car->transform.position().z, -c->lane, 0.01f);
    EXPECT_GT(glm::dot(car->transform.forward(), glm::vec3(1, 0, 0)), 0.99f);
    // The truck stops in its lane 8 ahead: the car waits behind it.
    truck->transform.setPosition(car->transform.position() + glm::vec3(8, 0, 0));
    const float waitedAt = c->along;
    w.run(2.0f);
    EXPECT_NEAR(c->along, waitedAt, 0.2f);
    // Gone again: the car drives on and round the corner, onto the +z side.
    truck->transform.setPosition({500, 0, 500});
    w.run(14.0f);
    EXPECT_GT(car->transform.position().z, 5.0f);
    EXPECT_NEAR(car->transform.position().x, 100.0f + c->lane, 0.5f);
}

} // namespace
