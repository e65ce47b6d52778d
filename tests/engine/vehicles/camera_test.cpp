// The vehicle package's cameras: the chase camera settles behind its target and swings round
// with it; the orbit camera turns with a drag and zooms with the wheel.
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/vehicles/cameras.h"

#include <gtest/gtest.h>

namespace {

struct Cameras : ::testing::Test {
    eng::Engine engine;
    eng::Object* target = nullptr;
    eng::Object* rig = nullptr;
    void SetUp() override {
        engine.sceneManager().registerScene("S", 0, nullptr);
        ASSERT_TRUE(engine.loadSceneNow("S"));
        target = eng::createObject("Target");
        rig = eng::createObject("Rig");
    }
};

TEST_F(Cameras, ChaseCameraSitsBehindAndFollowsATurn) {
    auto* cam = rig->addComponent<eng::VehicleCamera>();
    cam->avoidObstacles = false;
    cam->setTarget(target);
    engine.frame(0.02);
    // Facing +z: behind is −z, above is +y, looking at the target.
    glm::vec3 p = rig->transform.position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, -cam->distance, 1e-3f);
    EXPECT_NEAR(p.y, cam->height, 1e-3f);
    EXPECT_GT(rig->transform.forward().z, 0.5f);
    // Turned right (to face +x), the camera swings round smoothly to end up at −x.
    target->transform.setEulerAngles({0, 90, 0});
    engine.frame(0.02);
    EXPECT_LT(rig->transform.position().x, 0.0f);
    EXPECT_GT(rig->transform.position().x, -2.0f);  // smoothed, not snapped
    engine.run(5.0, 0.02);
    EXPECT_NEAR(rig->transform.position().x, -cam->distance, 0.05f);
    EXPECT_NEAR(rig->transform.position().z, 0.0f, 0.05f);
}

TEST_F(Cameras, OrbitCameraTurnsWithADragAndZoomsWithTheWheel) {
    auto* orbit = rig->addComponent<eng::OrbitCamera>();
    orbit->setTarget(target);
    orbit->damping = 1000.0f;  // no smoothing, for exact positions
    engine.frame(0.02);
    const float d0 = glm::length(rig->transform.position() - glm::vec3(0, orbit->lookAtHeight, 0));
    EXPECT_NEAR(d0, orbit->distance, 1e-2f);
    // Mouse motion without a button does not orbit.
    const float yaw0 = orbit->yaw;
    eng::Input::addMouseMotion({50, 0});
    engine.frame(0.02);
    EXPECT_FLOAT_EQ(orbit->yaw, yaw0);
    eng::Input::setMouseButton(0, true);
    eng::Input::addMouseMotion({50, 0});
    engine.frame(0.02);
    EXPECT_GT(orbit->yaw, yaw0);
    eng::Input::setMouseButton(0, false);
    eng::Input::addScroll(2.0f);
    engine.frame(0.02);
    EXPECT_LT(orbit->distance, 14.0f);
    EXPECT_GE(orbit->distance, orbit->minDistance);
    const float d1 = glm::length(rig->transform.position() - glm::vec3(0, orbit->lookAtHeight, 0));
    EXPECT_NEAR(d1, orbit->distance, 1e-2f);
    // Always looking at the target.
    const glm::vec3 toTarget = glm::normalize(glm::vec3(0, orbit->lookAtHeight, 0) - rig->transform.position());
    EXPECT_GT(glm::dot(rig->transform.forward(), toTarget), 0.999f);
}

} // namespace
