#pragma once
// Names of the physics world's bodies and colliders. Like every handle in the engine, a
// default-constructed id is empty (generation 0 never names a live record), and an id reads as
// dead once its record is freed or reused.
#include <cstdint>

namespace eng::physics {

struct Id {
    std::uint32_t index = 0;
    std::uint32_t gen = 0; // 0 never names a live record
    /// False for an empty id; a non-empty one may still name a record that is gone (ask the world).
    bool valid() const { return gen != 0; }
    explicit operator bool() const { return valid(); }
    bool operator==(const Id&) const = default;
};
struct BodyId : Id {};
struct ColliderId : Id {};

} // namespace eng::physics
