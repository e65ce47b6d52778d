#pragma once
// A wheeled vehicle on Bullet's raycast vehicle: the chassis is a dynamic body of the physics
// world, each wheel a suspension ray. The drive logic (throttle, brake, reverse, handbrake,
// speed-dependent steering, smoothing) runs inside every physics step.
//
// Wheel rays use our own raycaster: it skips trigger volumes and the chassis and honours the
// chassis layer's collision mask. (Bullet's default one stops at the first object, trigger or
// not, then throws a trigger hit away, so a wheel under a trigger would find no road.)
#include "engine/physics/world.h"
#include "engine/vehicles/vehicle_settings.h"

#include <memory>
#include <optional>

namespace eng::vehicles {

/// Driver inputs, as read from the virtual input: vertical −1..1 (throttle / brake and reverse),
/// horizontal −1..1 (steering, +1 right), handbrake held.
struct Controls {
    float vertical = 0.0f;
    float horizontal = 0.0f;
    bool handbrake = false;
};

class RaycastVehicle {
public:
    /// A vehicle on no chassis yet. Its room (wheels, axles, the rays' candidates) is made now, so
    /// that putting it on a chassis later, in the middle of a level, allocates nothing.
    RaycastVehicle();
    RaycastVehicle(physics::World& world, physics::BodyId chassis, const VehicleTuning& tuning);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    /// Puts the vehicle on `chassis` (taking it off the one before), with fresh wheels and inputs.
    void bind(physics::World& world, physics::BodyId chassis, const VehicleTuning& tuning);
    /// Takes it off its chassis; its world must still be alive.
    void unbind();
    bool bound() const { return world_ != nullptr; }

    void setControls(const Controls& c) { controls_ = c; }
    const Controls& controls() const { return controls_; }
    void setResponse(const DriveResponse& r) { response_ = r; }
    /// Drops smoothed inputs and wheel spin (after a teleport).
    void resetControls();

    /// Signed speed along the chassis forward axis.
    float speedKmh() const { return forwardSpeed() * 3.6f; }
    float forwardSpeed() const;  ///< m/s
    float steerAngle() const { return steerDeg_; }  ///< degrees, + right
    float throttle() const { return throttle_; }    ///< smoothed −1..1
    float steer() const { return steer_; }          ///< smoothed −1..1

    int wheelCount() const;
    physics::Pose wheelPose(int i) const;
    bool wheelGrounded(int i) const;
    int groundedWheels() const;
    /// Current suspension length of wheel i, metres (rest length when in the air).
    float suspensionLength(int i) const;
    /// Force the suspension of wheel i carried in the last step, Newtons.
    float suspensionForce(int i) const;
    const VehicleTuning& tuning() const { return tuning_; }
    physics::BodyId chassis() const { return chassis_; }

    struct Impl;

private:
    physics::World* world_ = nullptr;
    physics::BodyId chassis_;
    VehicleTuning tuning_;
    Controls controls_;
    DriveResponse response_;
    float throttle_ = 0.0f;
    float steer_ = 0.0f;
    float steerDeg_ = 0.0f;
    std::unique_ptr<Impl> impl_;

    friend struct Impl;
    void drive(float dt);
};

} // namespace eng::vehicles
