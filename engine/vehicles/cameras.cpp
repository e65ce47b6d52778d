/*
 * Places two cameras from their target's transform late in the frame: one chases behind the
 * vehicle's heading, the other circles at angles the player steers. Both keep wanted values apart
 * from smoothed ones, close part of the gap between them each frame, then set the position and
 * look at a point above the target. The chase camera jumps to its resting place while a snap is
 * pending; the orbit camera instead copies its wanted values when enabled. Without a target
 * neither camera moves.
 */
#include "engine/vehicles/cameras.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Heading about the y axis in degrees: 0 faces +z and 90 faces +x. fromYaw is its inverse for
// level directions.
float yawOf(const glm::vec3& dir) { return std::atan2(dir.x, dir.z) * math::kRad2Deg; }

glm::vec3 fromYaw(float yawDeg) {
    const float r = yawDeg * math::kDeg2Rad;
    return {std::sin(r), 0.0f, std::cos(r)};
}

// Exponential catch-up that does not depend on the frame rate.
float follow(float rate, float dt) { return 1.0f - std::exp(-std::max(rate, 0.0f) * dt); }

} // namespace

void VehicleCamera::describe(Ops<VehicleCamera>& ops) { ops.op("Snap", &VehicleCamera::snap); }

void VehicleCamera::setTarget(Object* t) {
    target = ObjRef(t);
    needsSnap_ = true;
}

void VehicleCamera::snap() { needsSnap_ = true; }

void VehicleCamera::lateUpdate() {
    Object* t = target.get();
    if (!t) return;
    // Catches a target assigned straight to the public field, which bypasses setTarget.
    if (!(last_ == target)) {
        last_ = target;
        needsSnap_ = true;
    }
    const glm::vec3 tp = t->transform.position();
    const glm::vec3 fwd = t->transform.forward();
    // Heading from the vehicle's nose, flattened: a car on a slope keeps the camera level.
    const float wantYaw = (fwd.x * fwd.x + fwd.z * fwd.z) > 1e-6f ? yawOf(fwd) : yaw_;
    const float wantY = tp.y + height;
    const float dt = Time::deltaTime();
    // A snap works even when dt is 0. A paused frame without one keeps yaw_ and y_ but still
    // follows the target's x and z.
    if (needsSnap_) {
        yaw_ = wantYaw;
        y_ = wantY;
        needsSnap_ = false;
    } else if (dt > 0.0f) {
        // At a rate of 3 and dt 0.02 the share is 1 - exp(-0.06), so about 6% of the remaining
        // angle is closed.
        yaw_ = math::lerpAngle(yaw_, wantYaw, follow(rotationDamping, dt));
        y_ = math::lerpUnclamped(y_, wantY, follow(heightDamping, dt));
    }
    const glm::vec3 focus = tp + glm::vec3(0.0f, lookAtHeight, 0.0f);
    glm::vec3 pos = tp - fromYaw(yaw_) * distance;
    pos.y = y_;
    if (avoidObstacles && Engine::exists()) {
        // From the target out to the camera, skipping the target's own body: a wall in between
        // pulls the camera in front of it.
        const glm::vec3 out = pos - focus;
        const float len = glm::length(out);
        Rigidbody* rb = t->getComponentInParent<Rigidbody>();
        if (len > 0.5f) {
            PhysicsSystem& ps = PhysicsSystem::get();
            const physics::BodyId skip = rb ? rb->body() : physics::BodyId{};
            auto hit = ps.world().raycast(focus, out, len, 0xFFFFFFFFu, false, skip);
            // A hit 6 m along a 10 m line gives (6 - 0.3) / 10 = 0.57 of the way out. The floor of
            // 0 stops a very near wall from pushing the camera past the focus.
            if (hit) pos = focus + out * (std::max(0.0f, hit->distance - 0.3f) / len);
        }
    }
    transform().setPosition(pos);
    transform().lookAt(focus);
}

void OrbitCamera::onEnable() {
    curYaw_ = yaw;
    curPitch_ = pitch;
    curDistance_ = distance;
}

void OrbitCamera::lateUpdate() {
    Object* t = target.get();
    if (!t) return;
    const bool dragging = Input::getMouseButton(0);
    if (dragging || !requireDrag) {
        yaw += Input::getAxis("Mouse X") * xSpeed;
        pitch -= Input::getAxis("Mouse Y") * ySpeed;
    }
    pitch = std::clamp(pitch, minPitch, maxPitch);
    // The upper bound is raised to minDistance if maxDistance is lower, because std::clamp needs
    // ordered bounds.
    distance = std::clamp(distance - Input::getAxis("Mouse ScrollWheel") * zoomSpeed, minDistance,
                          std::max(minDistance, maxDistance));
    // Real time: the orbit stays usable while the game is paused.
    const float dt = Time::unscaledDeltaTime();
    const float k = dt > 0.0f ? follow(damping, dt) : 1.0f;
    curYaw_ = math::lerpAngle(curYaw_, yaw, k);
    curPitch_ = math::lerpUnclamped(curPitch_, pitch, k);
    curDistance_ = math::lerpUnclamped(curDistance_, distance, k);
    const glm::vec3 focus = t->transform.position() + glm::vec3(0.0f, lookAtHeight, 0.0f);
    const float p = curPitch_ * math::kDeg2Rad;
    const glm::vec3 dir = fromYaw(curYaw_) * std::cos(p) + glm::vec3(0.0f, std::sin(p), 0.0f);
    // The y sign is flipped so that a positive pitch lifts the camera: pitch 30 at distance 10
    // puts it 8.66 m back and 5 m up.
    transform().setPosition(focus - glm::vec3(dir.x, -dir.y, dir.z) * curDistance_);
    transform().lookAt(focus);
}

} // namespace eng
