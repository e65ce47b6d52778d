#pragma once
// The player's train as a piece: a locomotive and its tank wagons on path followers, driven by a
// Train on the train's root; off until a mission gives it a route and switches it on.
namespace eng {
class Object;
}

namespace content::trains {

/// Train `index` (0..3, the carousel's order) under `parent`, named "Train<index + 1>". Its
/// vehicles wait off the route until the train initialises: the locomotive then stands on the
/// route's first waypoint and each wagon on its start point behind it.
eng::Object* buildPlayerTrain(int index, eng::Object* parent);

} // namespace content::trains
