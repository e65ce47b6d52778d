#pragma once
// The refinery: storage tanks, distillation towers, a flare stack, pipe racks and the loading
// gantry where the tanker fills up. Origin at the centre of its yard, exit gate towards +z.
#include <glm/vec3.hpp>

namespace eng {
class Object;
}

namespace content::places {

/// Where the truck stands under the loading gantry, in the refinery's own space (facing +z).
inline constexpr glm::vec3 kRefineryFillBay{0.0f, 0.0f, -2.0f};
/// Half size of the yard; its fence has a gate gap of 16 units at the middle of the +z side.
inline constexpr glm::vec3 kRefineryHalfSize{48.0f, 0.0f, 38.0f};

eng::Object* buildRefinery(eng::Object* parent);

} // namespace content::places
