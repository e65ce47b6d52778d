#pragma once
// The vehicles of the four trains as scene objects: the menu's models on a body the trigger
// volumes see, standing with their wheels on the rails of a route line.
#include <glm/vec3.hpp>

namespace eng {
class Object;
}

namespace content::trains {

/// Height of the rail tops above a route line (the track's bed, sleepers and rails).
inline constexpr float kRailTop = 0.36f;
/// The rail vehicles' collision layer: they pass through one another (coupled vehicles touch in
/// every bend, and a contact between two path-driven bodies only costs time).
inline constexpr int kTrainLayer = 8;
/// Gap between the buffers of two coupled vehicles.
inline constexpr float kCouplingGap = 0.8f;

/// The locomotive of train `index` under `parent`, tagged "TrainEngine", with a kinematic body
/// and a box collider so trigger volumes report it. Its origin is on the route line.
eng::Object* buildLocomotiveVehicle(int index, eng::Object* parent);
/// A tank wagon of train `index` with a kinematic body and a box collider (untagged).
eng::Object* buildWagonVehicle(int index, int number, eng::Object* parent);

/// Distance between the centres of two coupled vehicles of train `index`: the locomotive and
/// the first wagon (`first`), or two wagons.
float couplingDistance(int index, bool first);

} // namespace content::trains
