// World: bodies - creation, type, mass, layer, pose, velocities, forces and sleep.
#include "engine/physics/world_records.h"

namespace eng::physics {

// Reuses a freed slot before growing the list. Records are held by pointer, so their addresses
// stay fixed when the list grows; the Bullet body keeps such an address as its user pointer. The
// slot's generation is left as destroyBody bumped it, so ids from its earlier use differ from the
// new one.
BodyId World::createBody(const BodyDesc& desc) {
    std::uint32_t index;
    if (!freeBodies_.empty()) {
        index = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        index = std::uint32_t(bodies_.size());
        bodies_.push_back(std::make_unique<BodyRec>());
        // A vehicle's body gets its wheels' and cab's colliders later, when it is switched on.
        bodies_.back()->solids.reserve(16);
        bodies_.back()->triggers.reserve(8);
    }
    BodyRec& b = *bodies_[index];
    b.live = true;
    b.desc = desc;
    if (!LayerMatrix::valid(b.desc.layer)) b.desc.layer = 0;
    // Written as a negated test so that NaN is replaced as well as zero and negative masses.
    // Bullet takes a mass of zero to mean an immovable body.
    if (b.desc.type == BodyType::Dynamic && !(b.desc.mass > 0.0f)) b.desc.mass = 1.0f;
    // Bullet needs a shape from the start, and the colliders come later, so the body begins with
    // an empty one.
    b.empty = std::make_unique<btEmptyShape>();
    b.compound.reset();
    b.solids.clear();
    b.triggers.clear();
    b.motion.reset();
    const btTransform start = toBt(desc.pose);
    // Mass 0 and no motion state are placeholders; setBodyType at the end fills in both for the
    // real type.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.empty.get());
    info.m_startWorldTransform = start;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    b.rb = std::make_unique<btRigidBody>(info);
    // Bullet's defaults (0.8 m/s, 1 rad/s) freeze a slowly sliding crate in mid-motion.
    b.rb->setSleepingThresholds(0.1f, 0.1f);
    b.rb->setUserIndex(kBodyTag);
    // This index must be set before touch and addToWorld run, since both read it back from the
    // Bullet body.
    b.rb->setUserIndex2(int(index));
    b.rb->setUserPointer(&b);
    b.prev = start;
    // Cleared before setBodyType, which begins by taking the body out of the world if this is set.
    b.inWorld = false;
    b.touched = false;
    touch(b);
    BodyId id;
    id.index = index;
    id.gen = b.gen;
    setBodyType(id, b.desc.type);  // flags, mass, lists; adds it to the world
    return id;
}

// Does nothing for an id that no longer resolves. The exits argument is passed on to each collider
// removal.
void World::destroyBody(BodyId id, std::vector<TriggerEvent>& exits) {
    BodyRec* b = body(id);
    if (!b) return;
    // Each removal takes its collider off these lists.
    for (std::vector<std::uint32_t>* list : {&b->solids, &b->triggers})
        while (!list->empty()) {
            // The id is built from the list's front on every turn because removeCollider shortens
            // the list; holding an iterator across the call would not work.
            ColliderId cid;
            cid.index = list->front();
            cid.gen = colliders_[cid.index]->gen;
            removeCollider(cid, exits);
        }
    // The dynamics world holds a plain pointer to the body, so the body leaves it before being
    // freed. The body in turn points at its shape and motion state, so it is freed before them.
    removeFromWorld(*b);
    std::erase(dynamicBodies_, id.index);
    std::erase(movingBodies_, id.index);
    b->rb.reset();
    b->compound.reset();
    b->motion.reset();
    b->live = false;
    // The bump makes ids already handed out stop matching before the slot is offered for reuse.
    bumpGeneration(b->gen);
    freeBodies_.push_back(id.index);
}

// A second call is harmless. The last argument, Bullet's filter mask, carries the body's index
// rather than a set of layer bits; the layer goes into the group together with whether the body
// moves.
void World::addToWorld(BodyRec& b) {
    if (b.inWorld) return;
    in_->dynamics->addRigidBody(b.rb.get(), filterGroup(b.desc.layer, b.moving()), b.rb->getUserIndex2());
    b.inWorld = true;
    if (b.type() == BodyType::Static) {
        b.rb->forceActivationState(ISLAND_SLEEPING);
        in_->dynamics->updateSingleAabb(b.rb.get());
    } else if (b.type() == BodyType::Kinematic) {
        // A kinematic body must not fall asleep, or Bullet would stop reading its motion state and
        // it would no longer follow its target.
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.rb->forceActivationState(b.desc.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        b.rb->setDeactivationTime(0.0f);
    }
}

void World::removeFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    in_->dynamics->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

BodyType World::bodyType(BodyId id) const {
    const BodyRec* b = body(id);
    return b ? b->type() : BodyType::Static;
}

// Takes the body out of the world, changes it and puts it back, because Bullet sorts bodies into
// static and moving when they are added, and the filter group depends on the type too. createBody
// also uses this to finish a new body, so it has to work when old and new type are equal.
void World::setBodyType(BodyId id, BodyType type) {
    BodyRec* b = body(id);
    if (!b) return;
    removeFromWorld(*b);
    b->desc.type = type;
    btRigidBody& rb = *b->rb;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Erased first and appended again below where the type calls for it, so setting the same type
    // twice leaves no duplicate index.
    std::erase(dynamicBodies_, id.index);
    std::erase(movingBodies_, id.index);
    if (type == BodyType::Kinematic) {
        if (!b->motion) b->motion = std::make_unique<KinematicMotion>();
        // The target starts at the current pose; a target left from an earlier kinematic spell
        // would make the body jump.
        b->motion->target = rb.getWorldTransform();
        rb.setMotionState(b->motion.get());
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        rb.setMotionState(nullptr);
        if (type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    if (type == BodyType::Dynamic) {
        // The empty shape has no inertia to offer, so a body without solids gets its mass on each
        // axis: 2 kg gives (2, 2, 2). With solids the shape's own value replaces it.
        btVector3 inertia = btVector3(1, 1, 1) * b->desc.mass;
        if (!b->solids.empty()) rb.getCollisionShape()->calculateLocalInertia(b->desc.mass, inertia);
        rb.setMassProps(b->desc.mass, inertia);
        dynamicBodies_.push_back(id.index);
    } else {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        // Velocities left from a dynamic spell would otherwise still be reported by linearVelocity
        // and angularVelocity.
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    // After the mass: a zero mass makes Bullet mark the body static, kinematic or not.
    if (b->solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    if (type != BodyType::Static) movingBodies_.push_back(id.index);
    rb.updateInertiaTensor();
    // Gravity must be set after adding (the world overwrites it), so it is done below.
    for (std::uint32_t ci : b->triggers) {
        ColliderRec& c = *colliders_[ci];
        // A trigger is a collision object of its own that never pushes back. Under a dynamic body
        // it is marked kinematic, since it is placed by code and not by the simulation.
        int tf = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                 (type == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT);
        c.object->setCollisionFlags(tf);
        refreshTriggerProxy(c);
    }
    // A static body without solids has nothing to collide with and stays out. A dynamic one goes
    // in even when empty, so it still falls and answers to forces.
    if (!b->solids.empty() || type == BodyType::Dynamic || type == BodyType::Kinematic) addToWorld(*b);
    if (b->inWorld) {
        if (type == BodyType::Dynamic && !b->desc.gravity) rb.setGravity(btVector3(0, 0, 0));
        else if (type == BodyType::Dynamic) rb.setGravity(in_->dynamics->getGravity());
    }
}

// Zero, negative and NaN masses are ignored. For a static or kinematic body the value is only
// stored, and setBodyType applies it if the body turns dynamic.
void World::setMass(BodyId id, float mass) {
    BodyRec* b = body(id);
    if (!b || !(mass > 0.0f)) return;
    b->desc.mass = mass;
    if (b->type() == BodyType::Dynamic) {
        btVector3 inertia(1, 1, 1);
        // Inertia grows with mass, so it is worked out again; keeping the old one would make a
        // heavier body spin too easily.
        if (!b->solids.empty()) b->rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        else inertia *= mass;
        b->rb->setMassProps(mass, inertia);
        b->rb->updateInertiaTensor();
    }
}

// The choice is stored for any body, and setBodyType applies it when a dynamic body enters the
// world.
void World::setGravityEnabled(BodyId id, bool on) {
    BodyRec* b = body(id);
    if (!b) return;
    b->desc.gravity = on;
    if (b->type() == BodyType::Dynamic && b->inWorld) {
        b->rb->setGravity(on ? in_->dynamics->getGravity() : btVector3(0, 0, 0));
        // A body asleep in mid-air would otherwise hang there after gravity is switched on.
        b->rb->activate(true);
    }
}

void World::setDamping(BodyId id, float linear, float angular) {
    BodyRec* b = body(id);
    if (!b) return;
    b->desc.linearDamping = linear;
    b->desc.angularDamping = angular;
    b->rb->setDamping(linear, angular);
}

void World::setBodyLayer(BodyId id, int layer) {
    BodyRec* b = body(id);
    if (!b || !LayerMatrix::valid(layer) || b->desc.layer == layer) return;
    b->desc.layer = layer;
    if (b->inWorld) {
        // The group is written to the broadphase handle first, because the refresh builds the new
        // proxy from the old one's values. Overlaps found under the former layer are dropped with
        // the old proxy.
        b->rb->getBroadphaseHandle()->m_collisionFilterGroup = filterGroup(layer, b->moving());
        in_->dynamics->refreshBroadphaseProxy(b->rb.get());
    }
}

int World::bodyLayer(BodyId id) const {
    const BodyRec* b = body(id);
    return b ? b->desc.layer : 0;
}

void* World::bodyUser(BodyId id) const {
    const BodyRec* b = body(id);
    return b ? b->desc.user : nullptr;
}

// The state is forced because Bullet's ordinary setter refuses to leave DISABLE_DEACTIVATION.
void World::setCanSleep(BodyId id, bool canSleep) {
    BodyRec* b = body(id);
    if (!b) return;
    b->desc.canSleep = canSleep;
    if (b->inWorld && b->type() == BodyType::Dynamic)
        b->rb->forceActivationState(canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

// A kinematic body only gets a new target, which it reaches during a step, so Bullet can derive a
// velocity from the move and push what it meets. Outside the world no step would carry it there,
// so its transform is written directly. Other types are teleported at once.
void World::setBodyPose(BodyId id, const Pose& pose) {
    BodyRec* b = body(id);
    if (!b) return;
    const btTransform t = toBt(pose);
    btRigidBody& rb = *b->rb;
    if (b->type() == BodyType::Kinematic) {
        b->motion->target = t;
        if (!b->inWorld) rb.setWorldTransform(t);
        return;
    }
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    if (b->inWorld) {
        // Brings the bounding box along now, so that queries made before the next step find the
        // body at its new place.
        in_->dynamics->updateSingleAabb(&rb);
        if (b->type() == BodyType::Dynamic) rb.activate(true);
    }
    b->prev = t;  // a teleport is not a sweep
    touch(*b);
    // Triggers are separate objects and do not follow the body's transform by themselves.
    for (std::uint32_t ci : b->triggers) placeTrigger(*colliders_[ci], *b);
}

Pose World::bodyPose(BodyId id) const {
    const BodyRec* b = body(id);
    if (!b) return {};
    // Returns the target, so a pose just set reads back the same even before a step has moved the
    // body there.
    if (b->type() == BodyType::Kinematic && b->motion) return toPose(b->motion->target);
    return toPose(b->rb->getWorldTransform());
}

glm::vec3 World::linearVelocity(BodyId id) const {
    const BodyRec* b = body(id);
    return b ? toGlm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}
glm::vec3 World::angularVelocity(BodyId id) const {
    const BodyRec* b = body(id);
    return b ? toGlm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}
void World::setLinearVelocity(BodyId id, glm::vec3 v) {
    BodyRec* b = body(id);
    if (!b || b->type() != BodyType::Dynamic) return;
    b->rb->setLinearVelocity(toBt(v));
    // A sleeping body is not moved by the solver, so the new velocity would have no effect without
    // waking it.
    b->rb->activate(true);
}
void World::setAngularVelocity(BodyId id, glm::vec3 w) {
    BodyRec* b = body(id);
    if (!b || b->type() != BodyType::Dynamic) return;
    b->rb->setAngularVelocity(toBt(w));
    b->rb->activate(true);
}

// Bullet takes forces and impulses, so the per-mass modes multiply by the mass first. With mass 4,
// a VelocityChange of 3 becomes an impulse of 12, and 12 / 4 is the 3 asked for. Forces act over
// the next step, impulses change the velocity immediately.
void World::addForce(BodyId id, glm::vec3 f, ForceMode mode) {
    BodyRec* b = body(id);
    if (!b || b->type() != BodyType::Dynamic) return;
    btRigidBody& rb = *b->rb;
    switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(toBt(f)); break;
    case ForceMode::Acceleration: rb.applyCentralForce(toBt(f * b->desc.mass)); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(toBt(f)); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(toBt(f * b->desc.mass)); break;
    }
    rb.activate(true);
}

void World::addForceAtPosition(BodyId id, glm::vec3 f, glm::vec3 worldPoint, ForceMode mode) {
    BodyRec* b = body(id);
    if (!b || b->type() != BodyType::Dynamic) return;
    btRigidBody& rb = *b->rb;
    // Bullet wants the point as an offset from the centre of mass, in world axes; that offset is
    // what turns part of the push into spin.
    const btVector3 rel = toBt(worldPoint) - rb.getCenterOfMassPosition();
    const bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const btVector3 v = toBt(perMass ? f * b->desc.mass : f);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rb.applyForce(v, rel);
    else rb.applyImpulse(v, rel);
    rb.activate(true);
}

void World::addTorque(BodyId id, glm::vec3 t, ForceMode mode) {
    BodyRec* b = body(id);
    if (!b || b->type() != BodyType::Dynamic) return;
    btRigidBody& rb = *b->rb;
    if (mode == ForceMode::Force) rb.applyTorque(toBt(t));
    else if (mode == ForceMode::Impulse) rb.applyTorqueImpulse(toBt(t));
    else {
        // Per-mass modes scale by the inertia so the result is an angular acceleration / change.
        const btVector3 local = rb.getWorldTransform().getBasis().transpose() * toBt(t);
        // The inertia is diagonal only in the body's own axes, so the vector is turned into them,
        // multiplied per axis and turned back. For an unrotated body with inertia (1, 3, 1), an
        // acceleration of (0, 2, 0) needs the torque (0, 6, 0).
        const btVector3 inertia = rb.getLocalInertia();
        const btVector3 scaled = rb.getWorldTransform().getBasis() * (local * inertia);
        if (mode == ForceMode::Acceleration) rb.applyTorque(scaled);
        else rb.applyTorqueImpulse(scaled);
    }
    rb.activate(true);
}

// Only dynamic bodies count: a static one is put in Bullet's sleeping state by addToWorld, yet
// reports false here.
bool World::sleeping(BodyId id) const {
    const BodyRec* b = body(id);
    return b && b->type() == BodyType::Dynamic && !b->rb->isActive();
}
void World::wakeUp(BodyId id) {
    if (BodyRec* b = body(id); b && b->type() == BodyType::Dynamic) b->rb->activate(true);
}

// Takes a slot index, which must lie within bodies_, and writes id and user only when it returns
// true. The type is not checked, so the index should be that of a dynamic body; a kinematic one in
// the world would pass as awake.
bool World::awakeDynamic(std::uint32_t index, BodyId& id, void*& user) const {
    const BodyRec& b = *bodies_[index];
    if (!b.live || !b.inWorld || !b.rb->isActive()) return false;
    id.index = index;
    id.gen = b.gen;
    user = b.desc.user;
    return true;
}


// The flag keeps a body from entering touched_ twice until it is cleared again. The index comes
// from the Bullet body, which therefore has to exist.
void World::touch(BodyRec& b) {
    if (b.touched) return;
    b.touched = true;
    touched_.push_back(std::uint32_t(b.rb->getUserIndex2()));
}

} // namespace eng::physics
