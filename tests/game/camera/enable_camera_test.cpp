#include "game/camera/enable_camera.h"
#include "game/camera/camera_controller.h"
#include "game/level/level_manager.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace {

// The player camera starts at the world origin with its CameraController off; a standing truck
// far from there hands itself to the rig. The follow must start from the truck, not from the
// origin (a jump there reads as a huge velocity and turns the camera off the truck's heading).
TEST(EnableCameraHandOver, ControllerSettlesBehindAStandingTarget) {
    for (float heading : {0.0f, 90.0f}) {
        SCOPED_TRACE(heading);
        eng::Engine engine;
        eng::Input::reset();
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
        eng::Object* cam = eng::createObject("Cam");
        auto* cc = cam->addComponent<CameraController>();
        cc->setEnabled(false);
        eng::createObject("LM")->addComponent<Level_Manager>()->playerCamera = eng::ObjRef(cam);
        eng::Object* truck = eng::createObject("Truck");
        truck->transform.setPosition({100, 0, 100});
        truck->transform.setEulerAngles({0, heading, 0});
        auto* ec = truck->addComponent<EnableCamera>();
        ec->_camera = CameraType::CameraController;
        engine.frame(0.02);
        ec->SetCamera();
        ASSERT_TRUE(cc->enabled());
        ASSERT_EQ(cc->target.get(), truck);
        for (int i = 0; i < 300; ++i) engine.frame(0.02);
        const glm::vec3 behind = truck->transform.position() - truck->transform.forward() * 10.0f;
        EXPECT_NEAR(cam->transform.position().x, behind.x, 0.1f);
        EXPECT_NEAR(cam->transform.position().z, behind.z, 0.1f);
    }
}

} // namespace
