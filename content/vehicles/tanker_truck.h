#pragma once
// The tanker truck: a loaded six-wheel tanker (steered front axle, driven tandem rear axles) on
// the vehicle package, with a low-poly body. Its tuning lives here, not in the engine.
#include "engine/core/scene.h"
#include "engine/vehicles/vehicle_settings.h"

#include <string>

namespace content {

/// Mass of the loaded truck, kg.
constexpr float kTankerMass = 12000.0f;

eng::VehicleTuning tankerTuning();

/// Builds the truck with its root at `position` (wheels on the ground at y = position.y - 1),
/// facing `yawDegrees`. Its root carries the Rigidbody, the body colliders (tag "Player") and
/// the VehicleController; with `withModel` false it has colliders only.
eng::Object* buildTankerTruck(eng::Scene& scene, const std::string& name, glm::vec3 position, float yawDegrees,
                              bool withModel = true);

} // namespace content
