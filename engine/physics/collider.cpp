/*
 * Ties collider components to the physics world. Enabling one registers it with PhysicsSystem,
 * which fills in its id and epoch, and disabling removes it. Queries pass inWorld() first, and
 * shape() turns the public fields into an unscaled description.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics.h"

namespace eng {

// Only settings are copied; the id and other runtime state stay at their defaults, so a copy never
// shares the original's collider.
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}

Rigidbody* Collider::attachedRigidbody() const { return inWorld() ? attached_.get() : nullptr; }

const std::string& Collider::tag() const {
    static const std::string none;
    return object() ? object()->tag : none;
}

bool Collider::inWorld() const {
    // The epoch is compared before the id is looked up, as an id from another epoch means nothing
    // in this world.
    return Engine::exists() && epoch_ == PhysicsSystem::get().epoch() && PhysicsSystem::get().world().alive(id_);
}

void Collider::bounds(glm::vec3& mn, glm::vec3& mx) const {
    if (inWorld()) {
        PhysicsSystem::get().world().colliderBounds(id_, mn, mx);
        return;
    }
    mn = mx = object() ? object()->transform.position() : glm::vec3(0.0f);
}

void Collider::onEnable() { PhysicsSystem::get().add(*this); }
void Collider::onDisable() {
    if (Engine::exists()) PhysicsSystem::get().remove(*this);
}

physics::ShapeDesc BoxCollider::shape() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Box;
    // BoxCollider::shapeMatches repeats this formula; change both together. Size (2, -4, 1) gives
    // (1, 2, 0.5).
    d.halfExtents = glm::abs(size) * 0.5f;
    return d;
}

physics::ShapeDesc SphereCollider::shape() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Sphere;
    d.radius = std::fabs(radius);
    return d;
}

physics::ShapeDesc CapsuleCollider::shape() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Capsule;
    d.radius = std::fabs(radius);
    d.height = std::fabs(height);
    d.axis = std::clamp(direction, 0, 2);
    return d;
}

physics::ShapeDesc MeshCollider::shape() const {
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Mesh;
    d.mesh = mesh;
    d.convex = convex;
    return d;
}

} // namespace eng
