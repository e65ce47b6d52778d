// The proving ground runs headless: the truck drives through a logging gate under the player's
// input with the chase camera behind it, and the train laps its loop with its wagons in tow.
#include "content/proving_ground/proving_ground.h"
#include "content/scenes/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/hud/hud_controller.h"
#include "game/train/train_engine.h"

#include <gtest/gtest.h>

namespace {

TEST(ProvingGround, TruckDrivesThroughAGateAndTheTrainLaps) {
    eng::Engine engine;
    content::registerScenes(engine.sceneManager());
    ASSERT_TRUE(engine.loadSceneNow(content::kProvingGround));
    eng::Scene& s = *eng::activeScene();
    eng::Object* truck = s.find("TankerTruck");
    ASSERT_NE(truck, nullptr);
    eng::clearLog();
    eng::Input::setAxisOverride("Vertical", 1.0f);
    engine.run(10.0, 1.0 / 60);
    EXPECT_TRUE(eng::logContains("Trigger GateA: enter TankerTruck (Player)"));
    EXPECT_TRUE(eng::logContains("Trigger GateA: exit TankerTruck (Player)"));
    vHUDController* hud = vHUDController::instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->banners[0].msg->text, "Gate 1 passed: find the next one");
    EXPECT_GT(truck->getComponent<eng::VehicleController>()->speedKmh(), 40.0f);
    // The chase camera is behind the truck and above it.
    const glm::vec3 cam = s.find("Main Camera")->transform.position();
    EXPECT_LT(cam.z, truck->transform.position().z);
    EXPECT_GT(cam.y, truck->transform.position().y);

    eng::Input::setAxisOverride("Vertical", -1.0f);
    engine.run(30.0, 1.0 / 60);
    EXPECT_TRUE(eng::logContains("Trigger Station: enter Locomotive (TrainEngine)"));
    EXPECT_TRUE(eng::logContains("Trigger Station: enter Wagon2 (Untagged)"));
    EXPECT_EQ(hud->fadeText->text, "Train at the station");
    // The wagons keep their places behind the locomotive along the loop: each one sits on the
    // coupling point of the vehicle ahead, which stays beside the rails.
    eng::Object* ahead = s.find("SelfDrivingTrain/Locomotive");
    ASSERT_NE(ahead, nullptr);
    EXPECT_NE(ahead->getComponent<TrainEngine>(), nullptr);
    for (const char* name : {"Wagon1", "Wagon2", "Wagon3"}) {
        eng::Object* w = s.find(std::string("SelfDrivingTrain/") + name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_LT(glm::length(w->transform.position() - ahead->find("Coupling")->transform.position()), 1e-3f) << name;
        ahead = w;
    }

    // Loading it again replaces the world cleanly, vehicles and all.
    ASSERT_TRUE(engine.loadSceneNow(content::kProvingGround));
    eng::clearLog();
    eng::Input::setAxisOverride("Vertical", 1.0f);
    engine.run(10.0, 1.0 / 60);
    EXPECT_TRUE(eng::logContains("Trigger GateA: enter TankerTruck (Player)"));
}

} // namespace
