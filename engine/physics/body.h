#pragma once
// A body of the physics world: how it moves, its mass and damping, and how forces reach it.
#include "engine/physics/pose.h"

#include <cstdint>

namespace eng::physics {

enum class BodyType : std::uint8_t { Static, Kinematic, Dynamic };

struct BodyDesc {
    BodyType type = BodyType::Static;
    Pose pose;
    float mass = 1.0f; ///< kg; dynamic bodies only
    bool gravity = true;
    float linearDamping = 0.0f; ///< fraction of velocity lost per second
    float angularDamping = 0.05f;
    float friction = 0.6f;
    float restitution = 0.0f;
    int layer = 0;        ///< layer used for body-against-body filtering
    bool canSleep = true; ///< false for bodies that must react every step (vehicles)
    void* user = nullptr;
};

enum class ForceMode : std::uint8_t { Force, Impulse, Acceleration, VelocityChange };

} // namespace eng::physics
