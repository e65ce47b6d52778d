#pragma once
// Parked trains shown as scenery: each of the four locomotives with tank wagons behind it,
// standing on a siding. The first level's mission shows the one the player chose.
#include <vector>

namespace eng {
class Object;
}

namespace content::places {

/// Builds parked train `index` (0..3) with its front at the origin, facing +z, wagons behind.
eng::Object* buildParkedTrain(eng::Object* parent, int index, int wagons = 3);

/// All four parked trains on the same spot, one object each, in train order.
std::vector<eng::Object*> buildParkedTrains(eng::Object* parent);

} // namespace content::places
