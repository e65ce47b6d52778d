#include "game/camera/camera_controller.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Mode = CameraController::Mode;
constexpr double kDt = 0.1;

// Leaves height out, because smooth follow keeps its distance on the ground plane while the height
// eases separately.
float horizontalDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A camera with the rig and a target object; frames are 0.1 s.
struct Rig {
    eng::Engine engine;
    eng::Object* camObj;
    eng::Object* targetObj;
    CameraController* cc = nullptr;
    explicit Rig(Mode mode, glm::vec3 camPos = {0, 0, 0}, glm::vec3 camEuler = {0, 0, 0}) {
        eng::Input::reset();
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
        targetObj = eng::createObject("Target");
        camObj = eng::createObject("Camera");
        camObj->transform.setPosition(camPos);
        camObj->transform.setEulerAngles(camEuler);
        // Switched off before the controller is added, so that the mode and target are set by the
        // time enable() lets it run. The orbit angles, for one, are read from the camera's
        // rotation at that moment.
        camObj->setActive(false);
        cc = camObj->addComponent<CameraController>();
        cc->mode = mode;
        // Kept equal to `mode`, the same state the key test expects after each completed change.
        cc->m_prevMode = mode;
        cc->target = targetObj;
    }
    ~Rig() { eng::Input::reset(); }
    void enable() { camObj->setActive(true); }
    // Moves the target by `velocity` each frame before the frame runs.
    void frames(int n, glm::vec3 velocity = {0, 0, 0}) {
        // The velocity is in units per second: {8, 0, 0} moves the target 0.8 units before each
        // frame. Moving first means the controller sees the new position in the same frame, so
        // tests can compare the camera with tpos() directly.
        for (int i = 0; i < n; ++i) {
            targetObj->transform.setPosition(targetObj->transform.position() + velocity * float(kDt));
            engine.frame(kDt);
        }
    }
    eng::Transform& cam() { return camObj->transform; }
    glm::vec3 tpos() { return targetObj->transform.position(); }
};

TEST(CameraSmoothFollow, StandingTargetEasesBehindItsHeading) {
    Rig r(Mode::SmoothFollow);
    r.targetObj->transform.setEulerAngles({0, 90, 0}); // facing +x
    r.enable();
    r.frames(1);
    // One step at dt 0.1: yaw 0 -> 90 by 0.3, height 0 -> 5 by 0.2, always 10 behind horizontally.
    EXPECT_NEAR(r.cam().eulerAngles().y, 27.0f, 0.05f);
    EXPECT_NEAR(r.cam().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(horizontalDistance(r.cam().position(), r.tpos()), 10.0f, 1e-4f);
    // Each frame leaves 0.7 of the yaw gap and 0.8 of the height gap, so after 100 more frames
    // both are far below the tolerance. Facing +x, "behind" is then x = -10.
    r.frames(100);
    EXPECT_NEAR(r.cam().position().x, -10.0f, 1e-2f);
    EXPECT_NEAR(r.cam().position().z, 0.0f, 1e-2f);
    EXPECT_NEAR(r.cam().position().y, 5.0f, 1e-2f);
    // It looks at half the height above the target.
    glm::vec3 toAim = glm::normalize(glm::vec3(0, 2.5f, 0) - r.cam().position());
    EXPECT_GT(glm::dot(r.cam().forward(), toAim), 0.9999f);
}

struct FollowCase {
    const char* name;
    bool followVelocity;
    glm::vec3 velocity;   // the target slides this way while facing +z
    glm::vec3 behindDir;  // where the camera ends up, seen from the target
};
// Makes gtest show the case's name in its messages in place of the raw bytes of the struct.
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }


class CameraFollowMoving : public ::testing::TestWithParam<FollowCase> {};

TEST_P(CameraFollowMoving, TrailsTravelOrHeading) {
    const FollowCase c = GetParam();
    // Starts where the camera would settle behind a target facing +z, at the final height and
    // distance. Cases that end elsewhere must have swung round.
    Rig r(Mode::SmoothFollow, {0, 5, -10});
    r.cc->smoothFollowSettings.followVelocity = c.followVelocity;
    r.enable();
    // 200 frames are 20 s, long enough for the yaw to settle. The target may be far away by then
    // (160 units at speed 8), so the camera is measured from the target and not from the origin.
    r.frames(200, c.velocity);
    glm::vec3 off = r.cam().position() - r.tpos();
    off.y = 0;
    EXPECT_NEAR(glm::length(off), 10.0f, 1e-3f);
    // A dot product above 0.999 allows an error of about 2.5 degrees.
    EXPECT_GT(glm::dot(glm::normalize(off), c.behindDir), 0.999f) << c.name;
    EXPECT_NEAR(r.cam().position().y, 5.0f, 1e-2f);
}

// The target faces +z in every row. "travel" and "ownHeading" share one velocity and differ only
// in the flag, while "reverse" moves against the heading and so puts the camera in front of the
// target's nose.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraFollowMoving,
    ::testing::Values(FollowCase{"travel", true, {8, 0, 0}, {-1, 0, 0}},
                      FollowCase{"ownHeading", false, {8, 0, 0}, {0, 0, -1}},
                      // 0.5 units per second is below the threshold: the last direction holds.
                      FollowCase{"creeping", true, {0.5f, 0, 0}, {0, 0, -1}},
                      FollowCase{"reverse", true, {0, 0, -6}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraSmoothFollow, StoppingKeepsTheDirectionOfTravel) {
    Rig r(Mode::SmoothFollow, {0, 5, -10});
    // followVelocity is not set here, so the 90 degrees below also depend on travel being the
    // default; the target itself still faces +z.
    r.enable();
    r.frames(150, {8, 0, 0});
    float yawMoving = r.cam().eulerAngles().y;
    EXPECT_NEAR(yawMoving, 90.0f, 0.5f);
    // 10 s at rest would be ample time to swing back to the target's own heading of 0 if the
    // direction of travel were dropped.
    r.frames(100); // standing
    EXPECT_NEAR(r.cam().eulerAngles().y, yawMoving, 0.5f);
}

TEST(CameraFixed, CopiesTheMarkerElseTheTarget) {
    Rig r(Mode::Fixed, {3, 3, 3});
    eng::Object* marker = eng::createObject("Marker");
    marker->transform.setPosition({1, 2, 3});
    marker->transform.setEulerAngles({10, 20, 0});
    r.targetObj->transform.setEulerAngles({0, 45, 0});
    r.cc->targetFixedPosition = marker;
    r.enable();
    // The target slides 1.5 units meanwhile, so a camera that followed it would miss the marker.
    r.frames(3, {5, 0, 0});
    EXPECT_NEAR(glm::distance(r.cam().position(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation.
    EXPECT_GT(std::fabs(glm::dot(r.cam().rotation(), marker->transform.rotation())), 0.99999f);

    // Without the marker it rides on the moving target itself.
    r.cc->targetFixedPosition.reset();
    r.frames(3, {5, 0, 0});
    EXPECT_NEAR(glm::distance(r.cam().position(), r.tpos()), 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(glm::dot(r.cam().rotation(), r.targetObj->transform.rotation())), 0.99999f);
}

// With neither a marker nor a target the controller has no pose to copy, and it must leave the
// camera where it was.
TEST(CameraFixed, WithoutAnythingToCopyHoldsStill) {
    Rig r(Mode::Fixed, {3, 3, 3});
    r.cc->target.reset();
    r.enable();
    r.frames(3);
    EXPECT_EQ(r.cam().position(), glm::vec3(3, 3, 3));
}

TEST(CameraOrbit, StaysOnTheSphereAroundAMovingTarget) {
    Rig r(Mode::MouseOrbit, {0, 0, -10});
    r.enable();
    eng::Input::setAxisOverride("Mouse X", 1.0f); // 5 degrees of yaw a frame
    // The first round has a standing target and the second a moving one. The orbit carries on
    // between them, so its angle adds up over both.
    for (glm::vec3 vel : {glm::vec3(0), glm::vec3(6, 0, 3)}) {
        for (int i = 0; i < 20; ++i) {
            r.frames(1, vel);
            // Placed on the applied distance, looking straight at the target.
            glm::vec3 off = r.cam().position() - r.tpos();
            EXPECT_NEAR(glm::length(off), r.cc->m_orbitDistance, 1e-3f);
            EXPECT_GT(glm::dot(r.cam().forward(), -glm::normalize(off)), 0.9999f);
        }
    }
    // 40 frames at 5 degrees each. The angle is kept as a running sum and is not wrapped to 180.
    EXPECT_NEAR(r.cc->m_orbitX, 200.0f, 1e-3f);
}

TEST(CameraOrbit, ScrollIsClampedAndTheDistanceEases) {
    Rig r(Mode::MouseOrbit, {0, 0, -10});
    r.enable();
    // Negative scroll moves away towards 50 and positive moves in towards 5. Eight frames ask for
    // 80 units, more than the 45 between the limits, so the wanted distance is sure to reach the
    // clamp.
    for (float scroll : {-1.0f, 1.0f}) { // 10 units of wanted distance a frame
        eng::Input::setAxisOverride("Mouse ScrollWheel", scroll);
        r.frames(8);
        const float limit = scroll < 0 ? 50.0f : 5.0f;
        EXPECT_EQ(r.cc->orbitSettings.distance, limit);
        // The applied distance closes 4 * 0.1 of the remaining gap each frame.
        float before = r.cc->m_orbitDistance;
        r.frames(1);
        EXPECT_EQ(r.cc->orbitSettings.distance, limit);
        EXPECT_NEAR(r.cc->m_orbitDistance, before + (limit - before) * 0.4f, 1e-4f);
        EXPECT_NEAR(glm::distance(r.cam().position(), r.tpos()), r.cc->m_orbitDistance, 1e-3f);
    }
}

TEST(CameraOrbit, PitchReadOnEnableIsClampedOnTheFirstStep) {
    Rig r(Mode::MouseOrbit, {0, 0, -10}, {-10, 0, 0}); // reads back as 350
    r.enable();
    // Enabling stores the angle as read. The clamp belongs to the orbit step, so the value changes
    // to the upper limit of 80 in the frame that follows.
    EXPECT_NEAR(r.cc->m_orbitY, 350.0f, 1e-3f);
    r.frames(1);
    EXPECT_EQ(r.cc->m_orbitY, 80.0f);
}

TEST(CameraOrbit, ResetCamToForwardPutsItBehindAlongWorldZ) {
    Rig r(Mode::MouseOrbit, {7, 7, 7}, {30, 120, 0});
    r.targetObj->transform.setPosition({2, 1, 4});
    r.enable();
    // The camera starts at an unrelated place and angle, none of which may survive. The result is
    // the target's position less 10 along z: (2, 1, 4) becomes (2, 1, -6).
    r.cc->ResetCamToForward();
    EXPECT_NEAR(glm::distance(r.cam().position(), glm::vec3(2, 1, -6)), 0.0f, 1e-4f);
    // The stored angles have to be cleared along with the pose, or the next orbit step would swing
    // the camera back to its old angle.
    EXPECT_NEAR(r.cc->m_orbitX, 0.0f, 1e-3f);
    EXPECT_NEAR(r.cc->m_orbitY, 0.0f, 1e-3f);
    r.frames(5); // no input: the orbit holds that pose
    EXPECT_NEAR(glm::distance(r.cam().position(), glm::vec3(2, 1, -6)), 0.0f, 1e-3f);
}

TEST(CameraModes, KeyCyclesThreeTimesBackAndEachChangeResets) {
    Rig r(Mode::SmoothFollow, {0, 5, -10});
    r.targetObj->transform.setEulerAngles({0, 90, 0});
    r.cc->targetFixedPosition = eng::createObject("Trackside");
    r.enable();
    const Mode expected[] = {Mode::MouseOrbit, Mode::Fixed, Mode::SmoothFollow};
    for (Mode m : expected) {
        r.frames(5, {0, 0, 8}); // travel disturbs the smoothed velocity
        eng::Input::setKeyState(eng::Key::C, true);
        r.engine.frame(kDt);
        eng::Input::setKeyState(eng::Key::C, false);
        EXPECT_EQ(r.cc->mode, m);
        EXPECT_EQ(r.cc->m_prevMode, m);
        if (m != Mode::SmoothFollow) { // a smooth-follow step right after the reset moves it on
            EXPECT_NEAR(glm::distance(r.cc->m_smoothVelocity, glm::vec3(2, 0, 0)), 0.0f, 1e-4f);
        }
    }
    EXPECT_EQ(r.cc->mode, Mode::SmoothFollow);
}

TEST(CameraModes, PauseIgnoresTheKeyButChangeCameraStillPlaces) {
    Rig r(Mode::SmoothFollow, {0, 5, -10});
    r.enable();
    r.frames(2);
    eng::Time::setTimeScale(0.0f);
    glm::vec3 held = r.cam().position();
    r.targetObj->transform.setPosition({30, 0, 0});
    eng::Input::setKeyState(eng::Key::C, true);
    r.frames(3);
    eng::Input::setKeyState(eng::Key::C, false);
    EXPECT_EQ(r.cc->mode, Mode::SmoothFollow);
    EXPECT_EQ(r.cam().position(), held);

    eng::Object* trackside = eng::createObject("Trackside");
    trackside->transform.setPosition({30, 4, -20});
    r.cc->targetFixedPosition = trackside;
    r.cc->ChangeCamera(); // -> orbit
    r.cc->ChangeCamera(); // -> fixed: lands on the marker at once
    EXPECT_EQ(r.cc->mode, Mode::Fixed);
    EXPECT_NEAR(glm::distance(r.cam().position(), glm::vec3(30, 4, -20)), 0.0f, 1e-5f);
    r.cc->ChangeCamera(); // -> smooth follow, placed 10 behind without a time step
    EXPECT_NEAR(horizontalDistance(r.cam().position(), r.tpos()), 10.0f, 1e-4f);
    EXPECT_TRUE(std::isfinite(r.cc->m_smoothVelocity.x));
}

// Without a marker the Fixed mode would copy the target's pose and look out from inside the
// vehicle: the key and the button pass over it.
TEST(CameraModes, CyclingPassesOverFixedWithoutAMarker) {
    Rig r(Mode::SmoothFollow, {0, 5, -10});
    r.enable();
    r.cc->ChangeCamera();
    EXPECT_EQ(r.cc->mode, Mode::MouseOrbit);
    r.cc->ChangeCamera();
    EXPECT_EQ(r.cc->mode, Mode::SmoothFollow);
    EXPECT_NEAR(horizontalDistance(r.cam().position(), r.tpos()), 10.0f, 1e-4f);
}

} // namespace
