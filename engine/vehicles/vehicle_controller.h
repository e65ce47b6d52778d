#pragma once
// The drivable vehicle component: a raycast vehicle on the Rigidbody of its object, driven from
// the virtual input ("Vertical" throttle and reverse, "Horizontal" steering, "Jump" handbrake)
// while `canControl` is on. The response to the input follows the controller type of
// VehicleSettings (keyboard or on-screen controls). The tuning is scene content.
#include "engine/core/object.h"
#include "engine/vehicles/raycast_vehicle.h"
#include "engine/vehicles/vehicle_settings.h"

#include <memory>
#include <vector>

namespace eng {

class Rigidbody;

class VehicleController : public Behaviour<VehicleController> {
public:
    /// The player drives this vehicle. Off: no input is read and the brakes hold it once stopped.
    bool canControl = true;
    VehicleTuning tuning;
    /// Wheel models, in the order of `tuning.wheels`; placed on their wheels every frame.
    std::vector<ObjRef> wheelModels;

    VehicleController() = default;
    VehicleController(const VehicleController& o);

    /// Signed speed along the vehicle's forward axis, km/h.
    float speedKmh() const;
    /// Speed without sign, km/h.
    float speed() const;
    float steerAngle() const;
    int groundedWheels() const;
    /// The physics vehicle, once on its chassis (the first physics step after enabling).
    vehicles::RaycastVehicle* vehicle() { return vehicle_->bound() ? vehicle_.get() : nullptr; }

    void fixedUpdate() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(Ops<VehicleController>& ops);
    void EnableControl() { canControl = true; }
    void DisableControl() { canControl = false; }

private:
    bool ensureVehicle();
    // Made with the component, so a vehicle switched on mid-level allocates nothing.
    std::unique_ptr<vehicles::RaycastVehicle> vehicle_ = std::make_unique<vehicles::RaycastVehicle>();
    std::uint32_t epoch_ = 0;
};

} // namespace eng
