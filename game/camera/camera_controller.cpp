/*
 * Places a camera relative to a target in one of three modes, one step per frame after the
 * updates. Enabling takes the orbit angles from the camera and the follow state from the target;
 * lateUpdate and ChangeCamera then pick the mode, restart the follow state if it changed, and run
 * that mode's step. The follow and orbit steps ease from where the camera already is, so they
 * continue from whatever the previous mode left behind.
 */
#include "game/camera/camera_controller.h"

#include "engine/input/input_names.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace m = eng::math;

CameraController::Mode CameraController::next(Mode md) {
    switch (md) {
    case Mode::Fixed: return Mode::SmoothFollow;
    case Mode::SmoothFollow: return Mode::MouseOrbit;
    default: return Mode::Fixed;
    }
}

// Fixed is passed over when it has no mount, so MouseOrbit then leads to SmoothFollow. One extra
// step is enough, since Fixed is never followed by itself.
CameraController::Mode CameraController::cycled() const {
    const Mode m = next(mode);
    return m == Mode::Fixed && !targetFixedPosition ? next(m) : m;
}

void CameraController::describe(eng::Ops<CameraController>& ops) {
    ops.op("ChangeCamera", &CameraController::ChangeCamera);
    ops.op("ResetCamera", &CameraController::ResetCamera);
    ops.op("ResetCamToForward", &CameraController::ResetCamToForward);
}

eng::Transform* CameraController::cam() const {
    if (eng::Object* o = m_transform.get()) return &o->transform;
    return object() ? &object()->transform : nullptr;
}

void CameraController::onEnable() {
    m_transform = object();
    InitializeMouseOrbit();
    ResetSmoothFollow();
}

void CameraController::runModeStep() {
    switch (mode) {
    case Mode::Fixed: DoFixedCamera(); break;
    case Mode::SmoothFollow: DoSmoothFollow(); break;
    case Mode::MouseOrbit: DoMouseOrbit(); break;
    }
}

void CameraController::lateUpdate() {
    // A stopped clock is the pause: hold the camera and ignore the key.
    if (eng::Time::timeScale() <= 0.0f || eng::Time::deltaTime() <= 0.0f) return;
    // The scene sets the key from the player's binding; the gamepad's camera button works too.
    if (eng::Input::getKeyDown(changeCameraKey) || eng::Input::getGamepadButtonDown(eng::GamepadButton::West))
        mode = cycled();
    // m_smoothLastPos is refreshed only while following. Without the reset, a target that moved 50
    // m in another mode would measure 2500 m/s over a 0.02 s frame.
    if (mode != m_prevMode) {
        ResetSmoothFollow();
        m_prevMode = mode;
    }
    runModeStep();
}

// Runs the step at once and has no pause check, so the new mode is also applied while the clock is
// stopped. Updating m_prevMode keeps lateUpdate from resetting a second time.
void CameraController::ChangeCamera() {
    mode = cycled();
    if (mode != m_prevMode) {
        ResetSmoothFollow();
        m_prevMode = mode;
    }
    runModeStep();
}

void CameraController::ResetCamera() { ResetSmoothFollow(); }

void CameraController::DoFixedCamera() {
    // Without a mount the camera takes the target's own position and rotation.
    eng::Object* from = targetFixedPosition ? targetFixedPosition.get() : target.get();
    eng::Transform* c = cam();
    if (!from || !c) return;
    c->setPositionAndRotation(from->transform.position(), from->transform.rotation());
}

void CameraController::DoSmoothFollow() {
    eng::Object* t = target.get();
    eng::Transform* c = cam();
    if (!t || !c) return;
    const CameraSmoothFollowSettings& s = smoothFollowSettings;
    const float dt = eng::Time::deltaTime();
    const glm::vec3 targetPos = t->transform.position();

    // A paused placement (dt 0) measures no motion rather than dividing by zero.
    glm::vec3 v = dt > 0.0f ? (targetPos - m_smoothLastPos) / dt : glm::vec3(0.0f);
    m_smoothLastPos = targetPos;
    v.y = 0.0f;
    // Below walking pace the heading is kept, so a stopping truck does not swing the camera.
    if (glm::length(v) > 1.0f) {
        m_smoothVelocity = m::lerp(m_smoothVelocity, v, s.velocityDamping * dt);
        // Angle from +z toward +x, in degrees: a velocity of (1, 0, 0) gives 90.
        m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * 57.29578f;
    }
    if (!s.followVelocity) m_smoothTargetAngle = t->transform.eulerAngles().y;

    // Yaw and height close a fraction of their gap each frame: a damping of 3 over 0.02 s covers
    // 6%. The horizontal distance is not damped.
    const float yaw = m::lerpAngle(c->eulerAngles().y, m_smoothTargetAngle, s.rotationDamping * dt);
    const float y = m::lerp(c->position().y, targetPos.y + s.height, s.heightDamping * dt);

    const glm::vec3 heading = m::euler({0.0f, yaw, 0.0f}) * glm::vec3(0, 0, 1);
    glm::vec3 pos = targetPos - heading * s.distance;
    pos.y = y;
    c->setPosition(pos);
    c->lookAt(targetPos + heading * s.lookAhead + glm::vec3(0.0f, s.height * s.viewHeightRatio, 0.0f), glm::vec3(0, 1, 0));
}

void CameraController::DoMouseOrbit() {
    eng::Object* t = target.get();
    eng::Transform* c = cam();
    if (!t || !c) return;
    // A reference, not a copy: scrolling changes the distance in the settings, which later resets
    // then start from.
    CameraOrbitSettings& s = orbitSettings;
    const float dt = eng::Time::deltaTime();

    m_orbitX += eng::Input::getAxis(eng::axes::MouseX) * s.horizontalSpeed;
    m_orbitY -= eng::Input::getAxis(eng::axes::MouseY) * s.verticalSpeed;
    s.distance -= eng::Input::getAxis(eng::axes::MouseScrollWheel) * s.distanceSpeed;

    // The stored angle itself is limited, so mouse travel beyond a limit is not saved up and
    // moving back responds at once.
    m_orbitY = std::clamp(m_orbitY, s.minVerticalAngle, s.maxVerticalAngle);
    s.distance = std::clamp(s.distance, s.minDistance, s.maxDistance);

    m_orbitDistance = m::lerp(m_orbitDistance, s.distance, s.distanceDamping * dt);
    const glm::quat rot = m::slerp(c->rotation(), m::euler({m_orbitY, m_orbitX, 0.0f}), dt * s.orbitDamping);
    // The offset is turned by the eased rotation, not the requested one, so the target stays
    // centred while the camera swings.
    c->setPositionAndRotation(t->transform.position() + rot * glm::vec3(0.0f, 0.0f, -m_orbitDistance), rot);
}

void CameraController::ResetSmoothFollow() {
    eng::Object* t = target.get();
    if (!t) return;
    m_smoothLastPos = t->transform.position();
    // A seed that is not zero gives the velocity blend a direction to start from, the target's own
    // heading.
    m_smoothVelocity = t->transform.forward() * 2.0f;
    m_smoothTargetAngle = t->transform.eulerAngles().y;
}

// Not called on a mode change, so entering the orbit eases the camera toward the angles last held.
void CameraController::InitializeMouseOrbit() {
    m_orbitDistance = orbitSettings.distance;
    if (eng::Transform* c = cam()) {
        const glm::vec3 e = c->eulerAngles();
        m_orbitX = e.y;
        m_orbitY = e.x;
    }
}

void CameraController::ResetCamToForward() {
    eng::Object* t = target.get();
    eng::Transform* c = cam();
    if (!t || !c) return; // nothing to face without a target
    m_orbitX = 0.0f;
    m_orbitY = 0.0f;
    m_orbitDistance = orbitSettings.distance;
    // The identity rotation (w comes first) puts the camera on the world's -z side, however the
    // target is turned: a target at (5, 0, 7) with distance 10 gives (5, 0, -3).
    const glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 targetPos = t->transform.position();
    c->setPositionAndRotation(targetPos + rot * glm::vec3(0.0f, 0.0f, -m_orbitDistance), rot);
    c->lookAt(targetPos, glm::vec3(0, 1, 0));
    // Reads the angles back from the placed camera, so the next orbit step has nothing to ease
    // away from.
    InitializeMouseOrbit();
}
