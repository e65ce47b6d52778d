#pragma once
// A rigid body: the colliders on its object and below it move together under physics. A
// kinematic body is moved by its object's transform (scripts, path followers) and pushes
// dynamic bodies without being pushed back; it still enters trigger volumes.
//
// Fields are read at the next physics step. Units: kg, metres, seconds.
#include "engine/core/object.h"
#include "engine/physics/world.h"

namespace eng {

class PhysicsSystem;

class Rigidbody : public Behaviour<Rigidbody> {
public:
    float mass = 1.0f;          ///< kg
    float drag = 0.0f;          ///< linear damping, fraction of velocity lost per second
    float angularDrag = 0.05f;  ///< angular damping
    bool useGravity = true;
    bool isKinematic = false;

    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 w);
    void addForce(glm::vec3 f, physics::ForceMode mode = physics::ForceMode::Force);
    void addForceAtPosition(glm::vec3 f, glm::vec3 worldPoint, physics::ForceMode mode = physics::ForceMode::Force);
    void addTorque(glm::vec3 t, physics::ForceMode mode = physics::ForceMode::Force);
    bool isSleeping() const;
    void wakeUp();
    /// Position and rotation as physics has them (the transform catches up after each step).
    glm::vec3 position() const;
    glm::quat rotation() const;

    /// The body in the physics world; created at the next physics step after enabling.
    physics::BodyId body() const { return id_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    physics::BodyId id_;
    std::uint32_t epoch_ = 0;
    std::uint64_t version_ = ~0ull;
    float appliedMass_ = 1.0f;
    float appliedDrag_ = 0.0f;
    float appliedAngularDrag_ = 0.05f;
    bool appliedGravity_ = true;
    bool appliedKinematic_ = false;
    int appliedLayer_ = 0;
    bool registered_ = false;
};

} // namespace eng
