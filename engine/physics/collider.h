#pragma once
// Collider components: box, sphere, capsule and mesh. A collider on an object (or below one)
// with a Rigidbody moves with that body; any other collider is static and follows its
// object's transform when a script moves it. `isTrigger` makes it a trigger volume: it stops
// nothing and reports enter / stay / exit to the components of both objects.
//
// Moving a collider's object takes effect at the next physics step. Its shape fields (size,
// radius, center, isTrigger) and layer may change at any time too; those are re-read within a
// few steps (they are checked a few dozen colliders per step, so still worlds stay cheap).
#include "engine/core/object.h"
#include "engine/physics/world.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace eng {

class Rigidbody;
class PhysicsSystem;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  ///< offset of the shape in the object's local space (scaled with it)

    Collider() = default;
    Collider(const Collider& o);

    /// The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const { return tag() == t; }
    /// World-space bounding box (empty box at the object's position while not in the world).
    void bounds(glm::vec3& min, glm::vec3& max) const;
    /// Whether the collider currently takes part in the physics world.
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;

    /// Shape in the object's local space, before scale.
    virtual physics::ShapeDesc shape() const = 0;

protected:
    /// Whether the shape fields still describe `applied` (cheap: no descriptor is built).
    virtual bool shapeMatches(const physics::ShapeDesc& applied) const = 0;

private:
    friend class PhysicsSystem;
    // Runtime state, owned by the physics system.
    physics::ColliderId id_;
    physics::BodyId ownBody_;       // the static body of an unattached collider
    Ref<Rigidbody> attached_;
    std::uint32_t epoch_ = 0;
    std::uint64_t version_ = ~0ull;
    physics::ShapeDesc appliedShape_;
    physics::Pose appliedLocal_;
    glm::vec3 appliedCenter_{0.0f};
    glm::vec3 appliedScale_{1.0f};
    bool appliedTrigger_ = false;
    int appliedLayer_ = 0;
    bool registered_ = false;
    bool dirty_ = false;
};

/// Copy-cloning and the type name of a concrete collider (Behaviour's job for plain components).
template <class Self>
class ColliderBehaviour : public Collider {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    std::string_view typeName() const override {
        static const std::string_view n = detail::shortTypeName<Self>();
        return n;
    }
};

class BoxCollider : public ColliderBehaviour<BoxCollider> {
public:
    glm::vec3 size{1.0f};  ///< full size per local axis, metres (before scale)
    BoxCollider() = default;
    explicit BoxCollider(glm::vec3 s, glm::vec3 c = glm::vec3(0.0f), bool trigger = false) : size(s) {
        center = c;
        isTrigger = trigger;
    }
    physics::ShapeDesc shape() const override;

protected:
    bool shapeMatches(const physics::ShapeDesc& a) const override { return a.halfExtents == glm::abs(size) * 0.5f; }
};

class SphereCollider : public ColliderBehaviour<SphereCollider> {
public:
    float radius = 0.5f;
    SphereCollider() = default;
    explicit SphereCollider(float r, glm::vec3 c = glm::vec3(0.0f), bool trigger = false) : radius(r) {
        center = c;
        isTrigger = trigger;
    }
    physics::ShapeDesc shape() const override;

protected:
    bool shapeMatches(const physics::ShapeDesc& a) const override { return a.radius == std::fabs(radius); }
};

class CapsuleCollider : public ColliderBehaviour<CapsuleCollider> {
public:
    float radius = 0.5f;
    float height = 2.0f;  ///< end to end, caps included
    int direction = 1;    ///< axis: 0 x, 1 y, 2 z
    physics::ShapeDesc shape() const override;

protected:
    bool shapeMatches(const physics::ShapeDesc& a) const override {
        return a.radius == std::fabs(radius) && a.height == std::fabs(height) && a.axis == std::clamp(direction, 0, 2);
    }
};

class MeshCollider : public ColliderBehaviour<MeshCollider> {
public:
    std::shared_ptr<const physics::MeshData> mesh;
    /// Convex hull instead of the triangles; always so on a non-kinematic rigid body.
    bool convex = false;
    physics::ShapeDesc shape() const override;

protected:
    bool shapeMatches(const physics::ShapeDesc& a) const override { return a.mesh == mesh && a.convex == convex; }
};

} // namespace eng
