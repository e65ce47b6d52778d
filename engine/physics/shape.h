#pragma once
// The shapes colliders have, and a collider's description on its body.
#include "engine/physics/pose.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng::physics {

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule, Mesh };

/// Triangle soup: `indices` holds three vertex indices per triangle.
struct MeshData {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
};

struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};          ///< Box: half size per local axis, metres (before scale)
    float radius = 0.5f;                  ///< Sphere and Capsule, metres
    float height = 2.0f;                  ///< Capsule: end to end, caps included, metres
    int axis = 1;                         ///< Capsule axis: 0 x, 1 y, 2 z
    std::shared_ptr<const MeshData> mesh; ///< Mesh
    bool convex = false;                  ///< Mesh: use the convex hull (always so on dynamic bodies)
};

struct ColliderDesc {
    ShapeDesc shape;
    Pose local;            ///< pose relative to the body
    glm::vec3 scale{1.0f}; ///< world scale of the collider's object
    bool trigger = false;
    int layer = 0;
    void* user = nullptr;
};

} // namespace eng::physics
