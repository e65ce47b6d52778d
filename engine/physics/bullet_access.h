#pragma once
// For engine code that drives Bullet itself (the raycast vehicle, the physics benchmark): the
// Bullet objects behind a World. Everything else uses World's own operations.
#include "engine/physics/world.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;

namespace eng::physics {

btDiscreteDynamicsWorld& bulletWorld(World& world);
/// The Bullet body that carries a body; null for a dead id.
btRigidBody* bulletBody(World& world, BodyId id);
/// The Bullet object a collider belongs to (its body's, for a solid); null for a dead id.
const btCollisionObject* bulletObject(const World& world, ColliderId id);

} // namespace eng::physics
