#pragma once
// Where a body or a collider sits: metres and a rotation, in world space or relative to a body.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace eng::physics {

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace eng::physics
