/*
 * Ties a scene object's Rigidbody to a raycast vehicle. The fixed update puts the vehicle on the
 * current physics body if needed and passes on the response settings and driver input, which the
 * physics step then uses. The late update copies the resulting wheel poses to the wheel models.
 */
#include "engine/vehicles/vehicle_controller.h"

#include "engine/input/input.h"
#include "engine/physics/physics.h"

#include <cmath>

namespace eng {

// Copies the settings but not the vehicle or its epoch, so the copy binds to its own body in
// fixedUpdate.
VehicleController::VehicleController(const VehicleController& o)
    : Behaviour(o), canControl(o.canControl), tuning(o.tuning), wheelModels(o.wheelModels) {}

void VehicleController::describe(Ops<VehicleController>& ops) {
    ops.op("EnableControl", &VehicleController::EnableControl);
    ops.op("DisableControl", &VehicleController::DisableControl);
}

bool VehicleController::ensureVehicle() {
    PhysicsSystem& ps = PhysicsSystem::get();
    Rigidbody* rb = getComponent<Rigidbody>();
    if (!rb || !rb->isActiveAndEnabled()) {
        vehicle_->unbind();
        return false;
    }
    // The usual case: the vehicle already runs on this body.
    if (vehicle_->bound() && epoch_ == ps.epoch() && vehicle_->chassis() == rb->body() && ps.world().alive(rb->body()))
        return true;
    // Unbinds before asking for the body, so a failure leaves no vehicle on the old one.
    vehicle_->unbind();
    const physics::BodyId body = ps.bodyOf(*rb);
    if (!body.valid()) return false;
    vehicle_->bind(ps.world(), body, tuning);
    epoch_ = ps.epoch();
    return true;
}

void VehicleController::fixedUpdate() {
    if (!ensureVehicle()) return;
    vehicle_->setResponse(VehicleSettings::instance().response());
    // Stays at zero without control, so the vehicle rolls out and then holds still.
    vehicles::Controls c;
    if (canControl) {
        // Raw axes, because the vehicle smooths the inputs itself.
        c.vertical = Input::getAxisRaw("Vertical");
        c.horizontal = Input::getAxisRaw("Horizontal");
        c.handbrake = Input::getButton("Jump");
    }
    vehicle_->setControls(c);
}

void VehicleController::lateUpdate() {
    if (!vehicle_->bound()) return;
    // Models and wheels match by index; surplus ones on either side are ignored.
    const int n = std::min<int>(int(wheelModels.size()), vehicle_->wheelCount());
    for (int i = 0; i < n; ++i)
        if (Object* w = wheelModels[std::size_t(i)].get()) {
            const physics::Pose p = vehicle_->wheelPose(i);
            w->transform.setPositionAndRotation(p.position, p.rotation);
        }
}

void VehicleController::onDisable() {
    // Disabled, the vehicle keeps its wheels but nobody presses the pedals.
    if (vehicle_->bound()) vehicle_->setControls({});
}

void VehicleController::onDestroy() {
    // The old scene's world is still alive while its objects are destroyed.
    vehicle_->unbind();
}

float VehicleController::speedKmh() const { return vehicle_->speedKmh(); }
// Drops the sign: reversing at -12 km/h reads 12.
float VehicleController::speed() const { return std::fabs(speedKmh()); }
float VehicleController::steerAngle() const { return vehicle_->steerAngle(); }
int VehicleController::groundedWheels() const { return vehicle_->groundedWheels(); }

} // namespace eng
