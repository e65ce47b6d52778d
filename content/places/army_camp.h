#pragma once
// An army base camp: a fenced compound with a guarded gate on its +z side, watchtowers at the
// corners, rows of tents, parked olive trucks and the fuel depot the tanker delivers to.
#include <glm/vec3.hpp>

namespace eng {
class Object;
}

namespace content::places {

/// Where the tanker stops at the fuel depot, in the camp's own space (facing -z, in from the gate).
inline constexpr glm::vec3 kArmyCampDepot{0.0f, 0.0f, 4.0f};
inline constexpr glm::vec3 kArmyCampHalfSize{36.0f, 0.0f, 30.0f};

/// `snowOnRoofs` whitens the tents and the mess roof.
eng::Object* buildArmyCamp(eng::Object* parent, bool snowOnRoofs = false);

} // namespace content::places
