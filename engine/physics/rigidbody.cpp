/*
 * Forwards a component's velocity, force, sleep and pose calls to the physics world by body id.
 * Each of them goes through worldFor, which yields no world when the engine is gone or the body's
 * epoch differs from the physics system's. Reads then return zero, false or the transform's pose,
 * and writes are dropped. Enabling and disabling register the component with the physics system
 * and take it out again.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics.h"

namespace eng {

// Copies the settings only: body id, epoch and applied values start at their defaults, so the copy
// doesn't share the source's body.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour(o), mass(o.mass), drag(o.drag), angularDrag(o.angularDrag), useGravity(o.useGravity),
      isKinematic(o.isKinematic) {}

void Rigidbody::onEnable() { PhysicsSystem::get().add(*this); }
void Rigidbody::onDisable() {
    if (Engine::exists()) PhysicsSystem::get().remove(*this);
}

namespace {
physics::World* worldFor(std::uint32_t epoch) {
    if (!Engine::exists()) return nullptr;
    PhysicsSystem& s = PhysicsSystem::get();
    return s.epoch() == epoch ? &s.world() : nullptr;
}
} // namespace

glm::vec3 Rigidbody::velocity() const {
    auto* w = worldFor(epoch_);
    return w ? w->linearVelocity(id_) : glm::vec3(0.0f);
}
void Rigidbody::setVelocity(glm::vec3 v) {
    if (auto* w = worldFor(epoch_)) w->setLinearVelocity(id_, v);
}
glm::vec3 Rigidbody::angularVelocity() const {
    auto* w = worldFor(epoch_);
    return w ? w->angularVelocity(id_) : glm::vec3(0.0f);
}
void Rigidbody::setAngularVelocity(glm::vec3 v) {
    if (auto* w = worldFor(epoch_)) w->setAngularVelocity(id_, v);
}
void Rigidbody::addForce(glm::vec3 f, physics::ForceMode mode) {
    if (auto* w = worldFor(epoch_)) w->addForce(id_, f, mode);
}
void Rigidbody::addForceAtPosition(glm::vec3 f, glm::vec3 p, physics::ForceMode mode) {
    if (auto* w = worldFor(epoch_)) w->addForceAtPosition(id_, f, p, mode);
}
void Rigidbody::addTorque(glm::vec3 t, physics::ForceMode mode) {
    if (auto* w = worldFor(epoch_)) w->addTorque(id_, t, mode);
}
bool Rigidbody::isSleeping() const {
    auto* w = worldFor(epoch_);
    return w && w->sleeping(id_);
}
void Rigidbody::wakeUp() {
    if (auto* w = worldFor(epoch_)) w->wakeUp(id_);
}
glm::vec3 Rigidbody::position() const {
    auto* w = worldFor(epoch_);
    // A matching epoch doesn't prove that the id names a live body, for instance before the first
    // step after enabling, so the transform answers then.
    return w && w->alive(id_) ? w->bodyPose(id_).position : transform().position();
}
glm::quat Rigidbody::rotation() const {
    auto* w = worldFor(epoch_);
    return w && w->alive(id_) ? w->bodyPose(id_).rotation : transform().rotation();
}

} // namespace eng
