/*
 * Chooses which of three rigs on the player camera follows a target. Enabling the component
 * schedules SetCamera by its registered name, and that call enables the chosen rig, gives it the
 * target and switches the other two off. A second component copies the camera's rotation onto its
 * own object each frame and looks the camera up again while it has none.
 */
#include "game/camera/enable_camera.h"

#include "engine/vehicles/cameras.h"
#include "game/camera/camera_controller.h"
#include "game/level/level_manager.h"

namespace {
eng::Object* playerCamera() {
    Level_Manager* lm = Level_Manager::instance();
    return lm ? lm->playerCamera.get() : nullptr;
}

template <class Rig>
void switchOff(eng::Object* cam) {
    if (Rig* r = cam->getComponent<Rig>()) r->setEnabled(false);
}
} // namespace

void EnableCamera::describe(eng::Ops<EnableCamera>& ops) { ops.op("SetCamera", &EnableCamera::SetCamera); }

void EnableCamera::onEnable() { invoke("SetCamera", 0.5f); }

void EnableCamera::SetCamera() {
    // The default is written back to the field, so later calls no longer see it as unset.
    if (!_target) _target = object();
    eng::Object* cam = playerCamera();
    if (!cam) return;
    eng::Object* t = _target.get();
    switch (_camera) {
    case CameraType::CameraController:
        if (auto* cc = cam->getComponent<CameraController>()) {
            cc->setEnabled(true);
            cc->target = t;
            // Its enable hook ran before the target was known: start the follow from the target.
            cc->ResetCamera();
        }
        // The other rigs go off even if the camera lacks the chosen one, which then leaves none of
        // the three enabled.
        switchOff<eng::VehicleCamera>(cam);
        switchOff<eng::OrbitCamera>(cam);
        break;
    case CameraType::VehicleCameraOrbit:
        if (auto* oc = cam->getComponent<eng::OrbitCamera>()) {
            oc->setEnabled(true);
            oc->setTarget(t);
        }
        switchOff<eng::VehicleCamera>(cam);
        switchOff<CameraController>(cam);
        break;
    case CameraType::VehicleCamera:
        if (auto* vc = cam->getComponent<eng::VehicleCamera>()) {
            vc->setEnabled(true);
            vc->setTarget(t);
        }
        switchOff<eng::OrbitCamera>(cam);
        switchOff<CameraController>(cam);
        break;
    }
}

void LookAtCamera::findCamera() {
    if (eng::Object* cam = playerCamera()) m_Camera = cam->getComponent<eng::Camera>();
}

void LookAtCamera::start() { findCamera(); }

void LookAtCamera::update() {
    eng::Camera* c = m_Camera.get();
    if (!c) {
        findCamera(); // the camera may come later; turn nothing this frame
        return;
    }
    const glm::quat r = c->transform().rotation();
    eng::Transform& t = object()->transform;
    // Aims at a point one unit from the object along the camera's rotated Z axis, so it turns
    // parallel to the camera instead of facing it.
    t.lookAt(t.position() + r * glm::vec3(0, 0, 1), r * glm::vec3(0, 1, 0));
}
