#pragma once
// The city: blocks of buildings between streets, and the fuel stations the tanker delivers to.
#include <glm/vec3.hpp>

namespace eng {
class Object;
}

namespace content::places {

/// Side of a city block including its pavement; streets run between blocks.
inline constexpr float kCityBlockSize = 44.0f;

/// One block of four to six buildings on a raised pavement, centred on the origin. `seed`
/// varies the heights, colours and roofs so that neighbouring blocks differ.
eng::Object* buildCityBlock(eng::Object* parent, int seed);

/// A roadside fuel station: canopy over four pumps, the shop and its sign; the tanker stops
/// under the canopy at the origin, facing +z, with the road along its +x side.
eng::Object* buildFuelStation(eng::Object* parent);

} // namespace content::places
