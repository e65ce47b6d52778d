#pragma once
// Vehicle package settings (one set per process, like an asset) and the per-vehicle tuning.
//
// Chassis space: +x right, +y up, +z forward, origin at the chassis body's centre of mass.
// Units: metres, kilograms, Newtons, degrees, km/h where the name says so.
#include <glm/vec3.hpp>

#include <vector>

namespace eng {

/// Which input the driver uses; picks the steering and throttle response below.
enum class ControllerType { Desktop, Mobile };

/// How fast the controls follow the virtual input, per second (1 = full travel in one second).
struct DriveResponse {
    float steerRate = 2.5f;         ///< toward the input
    float steerReturnRate = 4.0f;   ///< back to centre when the input is released or reversed
    float throttleRate = 3.0f;      ///< throttle and brake pedal travel toward the input
    float throttleReleaseRate = 6.0f;
};

struct VehicleSettings {
    ControllerType controllerType = ControllerType::Desktop;
    /// Keyboards give full deflection at once: ramp it so the truck stays predictable.
    DriveResponse desktop{2.2f, 4.0f, 2.5f, 6.0f};
    /// On-screen controls are already gradual: follow them closely.
    DriveResponse mobile{5.0f, 6.0f, 8.0f, 10.0f};

    const DriveResponse& response() const { return controllerType == ControllerType::Mobile ? mobile : desktop; }

    static VehicleSettings& instance();
};

struct WheelSetup {
    glm::vec3 position{0.0f};  ///< where the suspension is fixed to the chassis, chassis space, metres
    bool steered = false;
    bool driven = false;
    bool handbrake = false;
};

struct VehicleTuning {
    std::vector<WheelSetup> wheels;
    float wheelRadius = 0.5f;                 ///< m
    float wheelWidth = 0.3f;                  ///< m (visual only)
    float suspensionRestLength = 0.35f;       ///< m
    float suspensionTravel = 0.25f;           ///< m of compression allowed from rest
    float suspensionStiffness = 25.0f;        ///< N per metre per kg of chassis mass, per wheel
    float suspensionCompressionDamping = 0.3f;///< fraction of critical damping
    float suspensionRelaxationDamping = 0.45f;///< fraction of critical damping
    float maxSuspensionForce = 0.0f;          ///< N per wheel; 0 = six times the wheel's share of the weight
    float tyreGrip = 1.2f;                    ///< tyre friction coefficient
    float rollInfluence = 0.08f;              ///< 0: side forces act at the centre of mass (no roll); 1: at the tyre
    float antiRoll = 0.0f;                    ///< N per unit of left/right compression difference, per axle
    float engineForce = 20000.0f;             ///< N at full throttle, shared by the driven wheels
    float reverseForce = 10000.0f;            ///< N at full reverse
    float brakeForce = 50000.0f;              ///< N at full brake, shared by all wheels
    float handbrakeForce = 40000.0f;          ///< N, shared by the handbrake wheels
    float coastForce = 1500.0f;               ///< N of rolling resistance and engine braking off the throttle
    float dragCoefficient = 4.0f;             ///< N per (m/s)² of air drag
    float maxSteerAngle = 30.0f;              ///< degrees at standstill
    float highSpeedSteerAngle = 8.0f;         ///< degrees at and above steerFadeKmh
    float steerFadeKmh = 70.0f;               ///< km/h
    float maxSpeedKmh = 90.0f;                ///< km/h; the engine cuts out above it
    float maxReverseKmh = 20.0f;              ///< km/h
    float stopHoldKmh = 1.0f;                 ///< below this with no throttle the brakes hold the vehicle
};

} // namespace eng
