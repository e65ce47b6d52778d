#include "engine/physics/world.h"

#include "engine/physics/bullet_math.h"
#include "engine/physics/overlap.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace eng::physics {

namespace {

constexpr int kTriggerTag = 1;  // btCollisionObject user index of a trigger collider
constexpr int kBodyTag = 2;     // ... of a body
constexpr int kMovingBit = 32;  // in a proxy's filter group, above the layer number

// A proxy's filter group holds its layer and whether its body moves; its mask names the body.
int filterGroup(int layer, bool moving) { return (layer & 31) | (moving ? kMovingBit : 0); }

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; }

struct KinematicMotion : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

glm::vec3 absScale(glm::vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

} // namespace

struct World::ColliderRec {
    std::uint32_t generation = 0;
    bool live = false;
    ShapeDesc desc;
    Pose local;
    btTransform localBt = btTransform::getIdentity();
    glm::vec3 scale{1.0f};
    bool trigger = false;
    int layer = 0;
    void* user = nullptr;
    std::uint32_t bodyIndex = 0;
    std::uint32_t selfIndex = 0;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object;  // triggers only
    int childIndex = -1;                        // solids in a compound

    // Scaled closed-form sizes for the trigger pass.
    glm::vec3 boxHalf{0.0f};
    float sphereRadius = 0.0f;
    // Triggers: exact world box and pose, refreshed when placed.
    glm::vec3 aabbMin{0.0f}, aabbMax{0.0f};
    btTransform worldPose = btTransform::getIdentity();
};

struct World::BodyRec {
    std::uint32_t generation = 0;
    bool live = false;
    BodyDesc desc;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<KinematicMotion> motion;
    std::vector<std::uint32_t> solids;
    std::vector<std::uint32_t> triggers;
    bool inWorld = false;
    btTransform prev = btTransform::getIdentity();
    bool moved = false;    // its pose changed in the last step
    bool touched = false;  // placed, reshaped or given colliders since the last trigger pass

    BodyType type() const { return desc.type; }
    bool moving() const { return desc.type != BodyType::Static; }
};

// Bullet-side helpers that need the private records.
struct World::Internals {
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        // Trigger pairs never get a manifold or contact points: the trigger pass handles them.
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
            return btCollisionDispatcher::needsCollision(a, b);
        }
    };

    // Everything the filter needs sits in the proxies themselves (see filterGroup): no pointer
    // chasing for the many overlaps the broadphase reports every step.
    struct Filter : btOverlapFilterCallback {
        World* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
            if (!((g0 | g1) & kMovingBit)) return false;                          // two static things
            if (p0->m_collisionFilterMask == p1->m_collisionFilterMask) return false;  // one body
            return world->layers_.collides(g0 & 31, g1 & 31);
        }
    };

    struct Candidate {
        const btCollisionObject* a;
        const btCollisionObject* b;
    };

    struct GhostPairs : btOverlappingPairCallback {
        std::unordered_map<std::uint64_t, Candidate> pairs;
        static std::uint64_t key(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
            std::uint32_t a = std::uint32_t(p0->m_uniqueId), b = std::uint32_t(p1->m_uniqueId);
            if (a > b) std::swap(a, b);
            return pairKey(a, b);
        }
        static bool isTrigger(btBroadphaseProxy* p) {
            return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex() == kTriggerTag;
        }
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
            if (isTrigger(p0) || isTrigger(p1))
                pairs[key(p0, p1)] = {static_cast<const btCollisionObject*>(p0->m_clientObject),
                                      static_cast<const btCollisionObject*>(p1->m_clientObject)};
            return nullptr;
        }
        void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override {
            if (isTrigger(p0) || isTrigger(p1)) pairs.erase(key(p0, p1));
            return nullptr;
        }
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* p, btDispatcher*) override {
            auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
            for (auto it = pairs.begin(); it != pairs.end();)
                it = (it->second.a == obj || it->second.b == obj) ? pairs.erase(it) : std::next(it);
        }
    };

    // Collects Bullet's closest-point results; only penetration or touching counts.
    struct OverlapResult : btManifoldResult {
        bool hit = false;
        OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
            : btManifoldResult(a, b) {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            if (depth <= btScalar(0.0)) hit = true;
        }
    };

    struct SweptQuery : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == kTriggerTag) found.push_back(obj);
            return true;
        }
    };

    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Filter filter;
    GhostPairs ghost;
};

World::World() : in_(std::make_unique<Internals>()) {
    in_->filter.world = this;
    in_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&in_->filter);
    in_->broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&in_->ghost);
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(&in_->dispatcher, &in_->broadphase, &in_->solver,
                                                          &in_->config);
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    // Static objects are left alone by the per-step box update; we refresh them when they move.
    dynamics_->setForceUpdateAllAabbs(false);
}

World::~World() {
    for (auto& b : bodies_)
        if (b && b->live) removeFromWorld(*b);
    for (auto& c : colliders_)
        if (c && c->live && c->object) removeTriggerProxy(*c);
    dynamics_.reset();
}

void World::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!LayerMatrix::valid(a) || !LayerMatrix::valid(b)) return;
    if (layers_.collides(a, b) == !ignore) return;
    layers_.setIgnore(a, b, ignore);
    refreshLayerFiltering();
}

// Pairs already in the broadphase were admitted under the old matrix: rebuild the proxies.
void World::refreshLayerFiltering() {
    for (auto& b : bodies_)
        if (b && b->live && b->inWorld) dynamics_->refreshBroadphaseProxy(b->rb.get());
    for (auto& c : colliders_)
        if (c && c->live && c->object) refreshTriggerProxy(*c);
}

void World::setGravity(glm::vec3 g) {
    dynamics_->setGravity(toBt(g));
    // Bullet hands the new gravity to every moving body: those that float keep none.
    for (auto& b : bodies_)
        if (b && b->live && b->inWorld && b->type() == BodyType::Dynamic && !b->desc.gravity)
            b->rb->setGravity(btVector3(0, 0, 0));
}
glm::vec3 World::gravity() const { return toGlm(dynamics_->getGravity()); }

World::BodyRec* World::body(BodyId id) {
    if (!id.valid() || id.index >= bodies_.size()) return nullptr;
    BodyRec* b = bodies_[id.index].get();
    return (b && b->live && b->generation == id.generation) ? b : nullptr;
}
const World::BodyRec* World::body(BodyId id) const { return const_cast<World*>(this)->body(id); }
World::ColliderRec* World::collider(ColliderId id) {
    if (!id.valid() || id.index >= colliders_.size()) return nullptr;
    ColliderRec* c = colliders_[id.index].get();
    return (c && c->live && c->generation == id.generation) ? c : nullptr;
}
const World::ColliderRec* World::collider(ColliderId id) const { return const_cast<World*>(this)->collider(id); }

bool World::alive(BodyId id) const { return body(id) != nullptr; }
bool World::alive(ColliderId id) const { return collider(id) != nullptr; }

BodyId World::createBody(const BodyDesc& desc) {
    std::uint32_t index;
    if (!freeBodies_.empty()) {
        index = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        index = std::uint32_t(bodies_.size());
        bodies_.push_back(std::make_unique<BodyRec>());
    }
    BodyRec& b = *bodies_[index];
    b.live = true;
    b.desc = desc;
    if (!LayerMatrix::valid(b.desc.layer)) b.desc.layer = 0;
    if (b.desc.type == BodyType::Dynamic && !(b.desc.mass > 0.0f)) b.desc.mass = 1.0f;
    b.empty = std::make_unique<btEmptyShape>();
    b.compound.reset();
    b.solids.clear();
    b.triggers.clear();
    b.motion.reset();
    const btTransform start = toBt(desc.pose);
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
    b.rb->setUserIndex2(int(index));
    b.rb->setUserPointer(&b);
    b.prev = start;
    b.inWorld = false;
    b.touched = false;
    touch(b);
    BodyId id;
    id.index = index;
    id.generation = b.generation;
    setBodyType(id, b.desc.type);  // flags, mass, lists; adds it to the world
    return id;
}

std::vector<TriggerEvent> World::destroyBody(BodyId id) {
    std::vector<TriggerEvent> exits;
    BodyRec* b = body(id);
    if (!b) return exits;
    std::vector<std::uint32_t> all = b->solids;
    all.insert(all.end(), b->triggers.begin(), b->triggers.end());
    for (std::uint32_t ci : all) {
        ColliderId cid;
        cid.index = ci;
        cid.generation = colliders_[ci]->generation;
        auto e = removeCollider(cid);
        exits.insert(exits.end(), e.begin(), e.end());
    }
    removeFromWorld(*b);
    std::erase(dynamicBodies_, id.index);
    std::erase(movingBodies_, id.index);
    b->rb.reset();
    b->compound.reset();
    b->motion.reset();
    b->live = false;
    ++b->generation;
    freeBodies_.push_back(id.index);
    return exits;
}

void World::addToWorld(BodyRec& b) {
    if (b.inWorld) return;
    dynamics_->addRigidBody(b.rb.get(), filterGroup(b.desc.layer, b.moving()), b.rb->getUserIndex2());
    b.inWorld = true;
    if (b.type() == BodyType::Static) {
        b.rb->forceActivationState(ISLAND_SLEEPING);
        dynamics_->updateSingleAabb(b.rb.get());
    } else if (b.type() == BodyType::Kinematic) {
        b.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.rb->forceActivationState(b.desc.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        b.rb->setDeactivationTime(0.0f);
    }
}

void World::removeFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    dynamics_->removeRigidBody(b.rb.get());
    b.inWorld = false;
}

BodyType World::bodyType(BodyId id) const {
    const BodyRec* b = body(id);
    return b ? b->type() : BodyType::Static;
}

void World::setBodyType(BodyId id, BodyType type) {
    BodyRec* b = body(id);
    if (!b) return;
    removeFromWorld(*b);
    b->desc.type = type;
    btRigidBody& rb = *b->rb;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    std::erase(dynamicBodies_, id.index);
    std::erase(movingBodies_, id.index);
    if (type == BodyType::Kinematic) {
        if (!b->motion) b->motion = std::make_unique<KinematicMotion>();
        b->motion->target = rb.getWorldTransform();
        rb.setMotionState(b->motion.get());
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        rb.setMotionState(nullptr);
        if (type == BodyType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    if (type == BodyType::Dynamic) {
        btVector3 inertia = btVector3(1, 1, 1) * b->desc.mass;
        if (!b->solids.empty()) rb.getCollisionShape()->calculateLocalInertia(b->desc.mass, inertia);
        rb.setMassProps(b->desc.mass, inertia);
        dynamicBodies_.push_back(id.index);
    } else {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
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
        int tf = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                 (type == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT);
        c.object->setCollisionFlags(tf);
        refreshTriggerProxy(c);
    }
    if (!b->solids.empty() || type == BodyType::Dynamic || type == BodyType::Kinematic) addToWorld(*b);
    if (b->inWorld) {
        if (type == BodyType::Dynamic && !b->desc.gravity) rb.setGravity(btVector3(0, 0, 0));
        else if (type == BodyType::Dynamic) rb.setGravity(dynamics_->getGravity());
    }
}

void World::setMass(BodyId id, float mass) {
    BodyRec* b = body(id);
    if (!b || !(mass > 0.0f)) return;
    b->desc.mass = mass;
    if (b->type() == BodyType::Dynamic) {
        btVector3 inertia(1, 1, 1);
        if (!b->solids.empty()) b->rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        else inertia *= mass;
        b->rb->setMassProps(mass, inertia);
        b->rb->updateInertiaTensor();
    }
}

void World::setGravityEnabled(BodyId id, bool on) {
    BodyRec* b = body(id);
    if (!b) return;
    b->desc.gravity = on;
    if (b->type() == BodyType::Dynamic && b->inWorld) {
        b->rb->setGravity(on ? dynamics_->getGravity() : btVector3(0, 0, 0));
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
        b->rb->getBroadphaseHandle()->m_collisionFilterGroup = filterGroup(layer, b->moving());
        dynamics_->refreshBroadphaseProxy(b->rb.get());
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

void World::setCanSleep(BodyId id, bool canSleep) {
    BodyRec* b = body(id);
    if (!b) return;
    b->desc.canSleep = canSleep;
    if (b->inWorld && b->type() == BodyType::Dynamic)
        b->rb->forceActivationState(canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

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
        dynamics_->updateSingleAabb(&rb);
        if (b->type() == BodyType::Dynamic) rb.activate(true);
    }
    b->prev = t;  // a teleport is not a sweep
    touch(*b);
    for (std::uint32_t ci : b->triggers) placeTrigger(*colliders_[ci], *b);
}

Pose World::bodyPose(BodyId id) const {
    const BodyRec* b = body(id);
    if (!b) return {};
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
    b->rb->activate(true);
}
void World::setAngularVelocity(BodyId id, glm::vec3 w) {
    BodyRec* b = body(id);
    if (!b || b->type() != BodyType::Dynamic) return;
    b->rb->setAngularVelocity(toBt(w));
    b->rb->activate(true);
}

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
        const btVector3 inertia = rb.getLocalInertia();
        const btVector3 scaled = rb.getWorldTransform().getBasis() * (local * inertia);
        if (mode == ForceMode::Acceleration) rb.applyTorque(scaled);
        else rb.applyTorqueImpulse(scaled);
    }
    rb.activate(true);
}

bool World::sleeping(BodyId id) const {
    const BodyRec* b = body(id);
    return b && b->type() == BodyType::Dynamic && !b->rb->isActive();
}
void World::wakeUp(BodyId id) {
    if (BodyRec* b = body(id); b && b->type() == BodyType::Dynamic) b->rb->activate(true);
}

bool World::awakeDynamic(std::uint32_t index, BodyId& id, void*& user) const {
    const BodyRec& b = *bodies_[index];
    if (!b.live || !b.inWorld || !b.rb->isActive()) return false;
    id.index = index;
    id.generation = b.generation;
    user = b.desc.user;
    return true;
}

btRigidBody* World::bulletBody(BodyId id) {
    BodyRec* b = body(id);
    return b ? b->rb.get() : nullptr;
}

// --- colliders --------------------------------------------------------------------------

namespace {

std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& d, glm::vec3 scale, bool dynamic, World* /*unused*/,
                                            std::vector<float>& verts, std::vector<int>& idx,
                                            std::unique_ptr<btTriangleIndexVertexArray>& iface,
                                            glm::vec3& boxHalf, float& sphereRadius) {
    const glm::vec3 s = absScale(scale);
    switch (d.type) {
    case ShapeType::Box: {
        boxHalf = glm::max(d.halfExtents * s, glm::vec3(1e-3f));
        auto box = std::make_unique<btBoxShape>(toBt(boxHalf));
        // Thin boxes (roads, walls) need a margin below their half size.
        const float minHalf = std::min({boxHalf.x, boxHalf.y, boxHalf.z});
        if (minHalf < 0.08f) box->setMargin(std::max(0.001f, minHalf * 0.5f));
        return box;
    }
    case ShapeType::Sphere:
        sphereRadius = std::max(1e-3f, d.radius * std::max({s.x, s.y, s.z}));
        return std::make_unique<btSphereShape>(sphereRadius);
    case ShapeType::Capsule: {
        const int axis = std::clamp(d.axis, 0, 2);
        const float radial = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        const float r = std::max(1e-3f, d.radius * radial);
        const float h = std::max(0.0f, d.height * s[axis] - 2.0f * r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case ShapeType::Mesh: {
        if (!d.mesh || d.mesh->vertices.empty()) {
            boxHalf = glm::vec3(1e-3f);
            return std::make_unique<btBoxShape>(btVector3(1e-3f, 1e-3f, 1e-3f));
        }
        if (d.convex || dynamic || d.mesh->indices.size() < 3) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& v : d.mesh->vertices) hull->addPoint(toBt(v * scale), false);
            hull->recalcLocalAabb();
            return hull;
        }
        verts.clear();
        verts.reserve(d.mesh->vertices.size() * 3);
        for (const glm::vec3& v : d.mesh->vertices) {
            const glm::vec3 w = v * scale;
            verts.insert(verts.end(), {w.x, w.y, w.z});
        }
        idx.clear();
        const std::size_t n = d.mesh->indices.size() / 3 * 3;
        const int vcount = int(d.mesh->vertices.size());
        for (std::size_t i = 0; i < n; ++i) {
            const int v = int(d.mesh->indices[i]);
            idx.push_back((v >= 0 && v < vcount) ? v : 0);  // a bad index must not read out of bounds
        }
        iface = std::make_unique<btTriangleIndexVertexArray>(int(idx.size() / 3), idx.data(), int(3 * sizeof(int)),
                                                             vcount, verts.data(), int(3 * sizeof(float)));
        return std::make_unique<btBvhTriangleMeshShape>(iface.get(), true);
    }
    }
    return std::make_unique<btEmptyShape>();
}

} // namespace

ColliderId World::addCollider(BodyId bodyId, const ColliderDesc& desc) {
    ColliderId id;
    BodyRec* b = body(bodyId);
    if (!b) return id;
    std::uint32_t index;
    if (!freeColliders_.empty()) {
        index = freeColliders_.back();
        freeColliders_.pop_back();
    } else {
        index = std::uint32_t(colliders_.size());
        colliders_.push_back(std::make_unique<ColliderRec>());
    }
    ColliderRec& c = *colliders_[index];
    c.live = true;
    c.selfIndex = index;
    c.desc = desc.shape;
    c.local = desc.local;
    c.localBt = toBt(desc.local);
    c.scale = desc.scale;
    c.trigger = desc.trigger;
    c.layer = LayerMatrix::valid(desc.layer) ? desc.layer : 0;
    c.user = desc.user;
    c.bodyIndex = bodyId.index;
    c.childIndex = -1;
    c.boxHalf = glm::vec3(0.0f);
    c.sphereRadius = 0.0f;
    c.shape = makeShape(c.desc, c.scale, b->type() == BodyType::Dynamic && !c.trigger, this, c.meshVertices,
                        c.meshIndices, c.meshInterface, c.boxHalf, c.sphereRadius);
    id.index = index;
    id.generation = c.generation;
    if (c.trigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setUserIndex(kTriggerTag);
        c.object->setUserPointer(&c);
        c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    (b->type() == BodyType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                                   : btCollisionObject::CF_KINEMATIC_OBJECT));
        b->triggers.push_back(index);
        c.object->setWorldTransform(b->rb->getWorldTransform() * toBt(c.local));
        c.object->forceActivationState(ISLAND_SLEEPING);
        addTriggerProxy(c);
        placeTrigger(c, *b);
    } else {
        b->solids.push_back(index);
        rebuildBodyShape(*b);
    }
    return id;
}

std::vector<TriggerEvent> World::removeCollider(ColliderId id) {
    std::vector<TriggerEvent> exits;
    ColliderRec* c = collider(id);
    if (!c) return exits;
    exits = dropOverlapsOf(id.index);
    BodyRec& b = *bodies_[c->bodyIndex];
    if (c->trigger) {
        removeTriggerProxy(*c);
        std::erase(b.triggers, id.index);
        c->object.reset();
    } else {
        std::erase(b.solids, id.index);
        rebuildBodyShape(b);
    }
    c->shape.reset();
    c->meshInterface.reset();
    c->meshVertices.clear();
    c->meshIndices.clear();
    c->desc.mesh.reset();
    c->live = false;
    ++c->generation;
    freeColliders_.push_back(id.index);
    return exits;
}

void World::rebuildBodyShape(BodyRec& b) {
    touch(b);
    removeFromWorld(b);
    b.compound.reset();
    btCollisionShape* shape = b.empty.get();
    if (b.solids.size() == 1 && colliders_[b.solids[0]]->local.position == glm::vec3(0.0f) &&
        colliders_[b.solids[0]]->local.rotation == glm::quat(1, 0, 0, 0)) {
        colliders_[b.solids[0]]->childIndex = -1;
        shape = colliders_[b.solids[0]]->shape.get();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
        for (std::uint32_t ci : b.solids) {
            ColliderRec& c = *colliders_[ci];
            c.childIndex = b.compound->getNumChildShapes();
            b.compound->addChildShape(toBt(c.local), c.shape.get());
        }
        shape = b.compound.get();
    }
    b.rb->setCollisionShape(shape);
    BodyId id;
    id.index = std::uint32_t(b.rb->getUserIndex2());
    id.generation = b.generation;
    setBodyType(id, b.desc.type);  // mass properties follow the new shape; re-adds to the world
}

void World::setColliderLocal(ColliderId id, const Pose& local, glm::vec3 scale) {
    ColliderRec* c = collider(id);
    if (!c) return;
    BodyRec& b = *bodies_[c->bodyIndex];
    const bool rescale = scale != c->scale;
    c->local = local;
    c->localBt = toBt(local);
    if (rescale) {
        c->scale = scale;
        auto shape = makeShape(c->desc, scale, b.type() == BodyType::Dynamic && !c->trigger, this, c->meshVertices,
                               c->meshIndices, c->meshInterface, c->boxHalf, c->sphereRadius);
        if (c->trigger) {
            c->object->setCollisionShape(shape.get());
            c->shape = std::move(shape);
        } else {
            // The old shape may still sit in the compound; swap only after rebuilding.
            auto old = std::move(c->shape);
            c->shape = std::move(shape);
            rebuildBodyShape(b);
            return;
        }
    }
    if (c->trigger) placeTrigger(*c, b);
    else if (b.compound && c->childIndex >= 0) {
        b.compound->updateChildTransform(c->childIndex, toBt(local), true);
        if (b.inWorld) dynamics_->updateSingleAabb(b.rb.get());
    } else {
        rebuildBodyShape(b);
    }
}

BodyId World::colliderBody(ColliderId id) const {
    BodyId out;
    if (const ColliderRec* c = collider(id)) {
        out.index = c->bodyIndex;
        out.generation = bodies_[c->bodyIndex]->generation;
    }
    return out;
}
bool World::isTrigger(ColliderId id) const {
    const ColliderRec* c = collider(id);
    return c && c->trigger;
}
void* World::colliderUser(ColliderId id) const {
    const ColliderRec* c = collider(id);
    return c ? c->user : nullptr;
}
int World::colliderLayer(ColliderId id) const {
    const ColliderRec* c = collider(id);
    return c ? c->layer : 0;
}
void World::setColliderLayer(ColliderId id, int layer) {
    ColliderRec* c = collider(id);
    if (!c || !LayerMatrix::valid(layer) || c->layer == layer) return;
    c->layer = layer;
    if (c->object) refreshTriggerProxy(*c);
}

namespace {
btTransform colliderWorld(const btTransform& bodyPose, const btTransform& local) { return bodyPose * local; }
} // namespace

void World::colliderBounds(ColliderId id, glm::vec3& mn, glm::vec3& mx) const {
    const ColliderRec* c = collider(id);
    if (!c) {
        mn = mx = glm::vec3(0.0f);
        return;
    }
    const BodyRec& b = *bodies_[c->bodyIndex];
    const btTransform bodyPose = b.type() == BodyType::Kinematic ? b.motion->target : b.rb->getWorldTransform();
    btVector3 lo, hi;
    c->shape->getAabb(colliderWorld(bodyPose, toBt(c->local)), lo, hi);
    mn = toGlm(lo);
    mx = toGlm(hi);
}

// Triggers live in the broadphase only, not in Bullet's object list: the per-object loops of
// every step (activation, islands, kinematic state, box updates) never see them.
void World::addTriggerProxy(ColliderRec& c) {
    btVector3 lo, hi;
    c.shape->getAabb(c.object->getWorldTransform(), lo, hi);
    const bool moving = bodies_[c.bodyIndex]->moving();
    btBroadphaseProxy* proxy = in_->broadphase.createProxy(lo, hi, c.shape->getShapeType(), c.object.get(),
                                                           filterGroup(c.layer, moving), int(c.bodyIndex),
                                                           &in_->dispatcher);
    c.object->setBroadphaseHandle(proxy);
}

void World::removeTriggerProxy(ColliderRec& c) {
    btBroadphaseProxy* proxy = c.object->getBroadphaseHandle();
    if (!proxy) return;
    in_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &in_->dispatcher);
    in_->broadphase.destroyProxy(proxy, &in_->dispatcher);
    c.object->setBroadphaseHandle(nullptr);
}

void World::refreshTriggerProxy(ColliderRec& c) {
    removeTriggerProxy(c);
    addTriggerProxy(c);
    placeTrigger(c, *bodies_[c.bodyIndex]);
}

void World::placeTrigger(ColliderRec& c, const BodyRec& b) {
    if (!c.object) return;
    touch(*bodies_[c.bodyIndex]);
    const btTransform bodyPose = b.type() == BodyType::Kinematic && b.motion && !b.inWorld ? b.motion->target
                                                                                         : b.rb->getWorldTransform();
    c.worldPose = colliderWorld(bodyPose, toBt(c.local));
    c.object->setWorldTransform(c.worldPose);
    btVector3 lo, hi;
    c.shape->getAabb(c.worldPose, lo, hi);
    c.aabbMin = toGlm(lo);
    c.aabbMax = toGlm(hi);
    if (btBroadphaseProxy* proxy = c.object->getBroadphaseHandle()) {
        const btVector3 pad(kTriggerMargin, kTriggerMargin, kTriggerMargin);
        in_->broadphase.setAabb(proxy, lo - pad, hi + pad, &in_->dispatcher);
    }
}

// --- stepping ---------------------------------------------------------------------------

void World::step(float dt) {
    enters_.clear();
    stays_.clear();
    exits_.clear();
    if (!(dt > 0.0f)) return;
    for (std::uint32_t index : movingBodies_) {
        BodyRec& b = *bodies_[index];
        if (b.rb->isActive()) b.prev = b.rb->getWorldTransform();
    }
    dynamics_->stepSimulation(dt, 0, dt);
    for (std::uint32_t index : movingBodies_) {
        BodyRec& b = *bodies_[index];
        if (!b.rb->isActive()) {  // asleep: did not move
            b.moved = false;
            continue;
        }
        const btTransform& now = b.rb->getWorldTransform();
        const btMatrix3x3& m = now.getBasis();
        const btMatrix3x3& pm = b.prev.getBasis();
        b.moved = now.getOrigin() != b.prev.getOrigin() || m[0] != pm[0] || m[1] != pm[1] || m[2] != pm[2];
        if (b.moved)
            for (std::uint32_t ci : b.triggers) placeTrigger(*colliders_[ci], b);
    }
    findTriggerOverlaps();
}

namespace {

struct Posed {
    const btCollisionShape* shape;
    btTransform pose;
    btTransform prevPose;
    glm::vec3 aabbMin, aabbMax;
};

} // namespace

void World::findTriggerOverlaps() {
    scratch_.clear();
    passedThrough_.clear();

    // Pose of a collider now and at the start of the step, with its current world box.
    auto posed = [this](const ColliderRec& c) {
        const BodyRec& b = *bodies_[c.bodyIndex];
        Posed p;
        p.shape = c.shape.get();
        if (c.trigger) {
            p.pose = c.worldPose;
            p.aabbMin = c.aabbMin;
            p.aabbMax = c.aabbMax;
        } else {
            p.pose = b.rb->getWorldTransform() * c.localBt;
            btVector3 lo, hi;
            c.shape->getAabb(p.pose, lo, hi);
            p.aabbMin = toGlm(lo);
            p.aabbMax = toGlm(hi);
        }
        p.prevPose = (b.moving() && b.moved) ? b.prev * c.localBt : p.pose;
        return p;
    };

    auto exact = [this](const ColliderRec& a, const Posed& pa, const ColliderRec& b, const Posed& pb) {
        const auto obb = [](const ColliderRec& c, const Posed& p) {
            const btMatrix3x3& m = p.pose.getBasis();
            Obb o;
            o.center = toGlm(p.pose.getOrigin());
            for (int i = 0; i < 3; ++i) o.axes[i] = toGlm(m.getColumn(i));
            o.half = c.boxHalf;
            return o;
        };
        const ShapeType ta = a.desc.type, tb = b.desc.type;
        if (ta == ShapeType::Box && tb == ShapeType::Box) return obbOverlap(obb(a, pa), obb(b, pb));
        if (ta == ShapeType::Sphere && tb == ShapeType::Box)
            return sphereObbOverlap(toGlm(pa.pose.getOrigin()), a.sphereRadius, obb(b, pb));
        if (ta == ShapeType::Box && tb == ShapeType::Sphere)
            return sphereObbOverlap(toGlm(pb.pose.getOrigin()), b.sphereRadius, obb(a, pa));
        if (ta == ShapeType::Sphere && tb == ShapeType::Sphere)
            return sphereSphereOverlap(toGlm(pa.pose.getOrigin()), a.sphereRadius, toGlm(pb.pose.getOrigin()),
                                       b.sphereRadius);
        // Capsules and meshes: Bullet's closest-point query, without a persistent manifold.
        const btCollisionObject* oa = a.object ? a.object.get() : bodies_[a.bodyIndex]->rb.get();
        const btCollisionObject* ob = b.object ? b.object.get() : bodies_[b.bodyIndex]->rb.get();
        btCollisionObjectWrapper wa(nullptr, pa.shape, oa, pa.pose, -1, -1);
        btCollisionObjectWrapper wb(nullptr, pb.shape, ob, pb.pose, -1, -1);
        btCollisionAlgorithm* algo = in_->dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algo) return true;  // no exact test for this pair (mesh against mesh): boxes decide
        Internals::OverlapResult result(&wa, &wb);
        algo->processCollision(&wa, &wb, dynamics_->getDispatchInfo(), &result);
        algo->~btCollisionAlgorithm();
        in_->dispatcher.freeCollisionAlgorithm(algo);
        return result.hit;
    };

    // A body with several solid colliders touches a volume once, named by its first collider.
    auto test = [&](std::uint32_t ti, std::uint32_t oi) -> bool {
        const ColliderRec& t = *colliders_[ti];
        const ColliderRec& o = *colliders_[oi];
        if (t.bodyIndex == o.bodyIndex) return false;
        const BodyRec& tb = *bodies_[t.bodyIndex];
        const BodyRec& ob = *bodies_[o.bodyIndex];
        if (!tb.moving() && !ob.moving()) return false;
        if (!layers_.collides(t.layer, o.layer)) return false;
        const std::uint32_t named = (!o.trigger && !ob.solids.empty()) ? ob.solids.front() : oi;
        // Two triggers form one pair, named by the lower index.
        std::uint32_t ka = ti, kb = named;
        if (o.trigger && oi < ti) std::swap(ka, kb);
        // Nothing moved or changed on either side: the answer is the last step's.
        if (!tb.moved && !ob.moved && !tb.touched && !ob.touched) {
            const std::uint64_t key = pairKey(ka, kb);
            if (!std::binary_search(overlaps_.begin(), overlaps_.end(), key)) return false;
            scratch_.push_back(key);
            return true;
        }
        const ColliderRec& a = t;
        const ColliderRec& b = o;
        const Posed pa = posed(a), pb = posed(b);
        if (aabbOverlap(pa.aabbMin, pa.aabbMax, pb.aabbMin, pb.aabbMax) && exact(a, pa, b, pb)) {
            scratch_.push_back(pairKey(ka, kb));
            return true;
        }
        if (!(tb.moved || ob.moved)) return false;
        // Outside at both ends yet inside between is only possible when the relative motion
        // exceeds both boxes' sizes along some axis: almost never, so test that first.
        {
            const btVector3 da = pa.pose.getOrigin() - pa.prevPose.getOrigin();
            const btVector3 db = pb.pose.getOrigin() - pb.prevPose.getOrigin();
            const glm::vec3 rel = glm::abs(toGlm(db - da));
            const glm::vec3 reach = (pa.aabbMax - pa.aabbMin) + (pb.aabbMax - pb.aabbMin);
            if (rel.x <= reach.x && rel.y <= reach.y && rel.z <= reach.z) return false;
        }
        // Passed right through within the step? Sweep b's box through a's box (in a's frame).
        const btTransform aNow = pa.pose;
        const btTransform aInv = aNow.inverse();
        const btVector3 bNowCenter = (toBt(pb.aabbMin) + toBt(pb.aabbMax)) * 0.5f;
        const btVector3 shift = pb.pose.getOrigin() - pb.prevPose.getOrigin();
        // Start of b relative to a's start pose, carried into a's current frame.
        const btVector3 bPrevCenter = bNowCenter - shift;
        const btVector3 startInA = (pa.prevPose.inverse() * bPrevCenter);
        const btVector3 endInA = aInv * bNowCenter;
        glm::vec3 halfA;
        glm::vec3 offset(0.0f);
        if (a.desc.type == ShapeType::Box) {
            halfA = a.boxHalf;
        } else {
            // Non-box triggers sweep against their bounding box, centred on their origin.
            btVector3 lo, hi;
            a.shape->getAabb(btTransform::getIdentity(), lo, hi);
            halfA = toGlm((hi - lo) * 0.5f);
            offset = toGlm((hi + lo) * 0.5f);
        }
        const glm::vec3 bHalfWorld = (pb.aabbMax - pb.aabbMin) * 0.5f;
        const btMatrix3x3 basis = aNow.getBasis();
        glm::vec3 bHalfInA;
        for (int i = 0; i < 3; ++i) {
            const btVector3 axis = basis.getColumn(i);
            bHalfInA[i] = std::fabs(axis.x()) * bHalfWorld.x + std::fabs(axis.y()) * bHalfWorld.y +
                          std::fabs(axis.z()) * bHalfWorld.z;
        }
        if (segmentCrossesBox(toGlm(startInA) - offset, toGlm(endInA) - offset, halfA + bHalfInA))
            passedThrough_.push_back(pairKey(ka, kb));
        return false;
    };

    auto against = [&](const ColliderRec& trig, std::uint32_t ti, const btCollisionObject* other) {
        if (other->getUserIndex() == kTriggerTag) {
            const auto* oc = static_cast<const ColliderRec*>(other->getUserPointer());
            test(ti, oc->selfIndex);
        } else if (other->getUserIndex() == kBodyTag) {
            const BodyRec& ob = *static_cast<const BodyRec*>(other->getUserPointer());
            for (std::uint32_t si : ob.solids)
                if (test(ti, si)) break;
        }
        (void)trig;
    };

    for (const auto& [key, cand] : in_->ghost.pairs) {
        (void)key;
        const btCollisionObject* a = cand.a;
        const btCollisionObject* b = cand.b;
        if (a->getUserIndex() != kTriggerTag) std::swap(a, b);
        const auto* trig = static_cast<const ColliderRec*>(a->getUserPointer());
        against(*trig, trig->selfIndex, b);
    }

    // Bodies that moved farther than the trigger padding in one step: ask the broadphase
    // about their whole sweep, or they could jump over a volume unseen.
    const float fast2 = kTriggerMargin * kTriggerMargin;
    for (std::uint32_t index : movingBodies_) {
        const BodyRec& b = *bodies_[index];
        if (!b.moved || b.solids.empty()) continue;
        const btVector3 d = b.rb->getWorldTransform().getOrigin() - b.prev.getOrigin();
        if (d.length2() <= fast2) continue;
        btVector3 lo, hi, plo, phi;
        b.rb->getCollisionShape()->getAabb(b.rb->getWorldTransform(), lo, hi);
        b.rb->getCollisionShape()->getAabb(b.prev, plo, phi);
        lo.setMin(plo);
        hi.setMax(phi);
        Internals::SweptQuery q;
        in_->broadphase.aabbTest(lo, hi, q);
        for (const btCollisionObject* obj : q.found) {
            const auto* trig = static_cast<const ColliderRec*>(obj->getUserPointer());
            const std::uint32_t ti = trig->selfIndex;
            for (std::uint32_t si : b.solids)
                if (test(ti, si)) break;
        }
    }

    std::sort(scratch_.begin(), scratch_.end());
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
    std::sort(passedThrough_.begin(), passedThrough_.end());
    passedThrough_.erase(std::unique(passedThrough_.begin(), passedThrough_.end()), passedThrough_.end());

    // Diff the sorted sets: new → enter, both → stay, old only → exit.
    std::size_t i = 0, j = 0;
    while (i < scratch_.size() || j < overlaps_.size()) {
        if (j == overlaps_.size() || (i < scratch_.size() && scratch_[i] < overlaps_[j])) {
            enters_.push_back(makeEvent(scratch_[i++]));
        } else if (i == scratch_.size() || overlaps_[j] < scratch_[i]) {
            exits_.push_back(makeEvent(overlaps_[j++]));
        } else {
            stays_.push_back(makeEvent(scratch_[i]));
            ++i;
            ++j;
        }
    }
    for (std::uint64_t key : passedThrough_) {
        if (std::binary_search(scratch_.begin(), scratch_.end(), key) ||
            std::binary_search(overlaps_.begin(), overlaps_.end(), key))
            continue;
        enters_.push_back(makeEvent(key));
        exits_.push_back(makeEvent(key));
    }
    overlaps_.swap(scratch_);
    for (std::uint32_t index : touched_) bodies_[index]->touched = false;
    touched_.clear();
}

void World::touch(BodyRec& b) {
    if (b.touched) return;
    b.touched = true;
    touched_.push_back(std::uint32_t(b.rb->getUserIndex2()));
}

std::uint32_t World::rayCollider(const btCollisionObject* obj, int childIndex) const {
    if (obj->getUserIndex() == kTriggerTag) return static_cast<const ColliderRec*>(obj->getUserPointer())->selfIndex;
    if (obj->getUserIndex() != kBodyTag) return 0xFFFFFFFFu;
    const BodyRec& b = *static_cast<const BodyRec*>(obj->getUserPointer());
    if (b.solids.empty()) return 0xFFFFFFFFu;
    if (b.solids.size() == 1) return b.solids[0];
    for (std::uint32_t si : b.solids)
        if (colliders_[si]->childIndex == childIndex) return si;
    return b.solids[0];
}

TriggerEvent World::makeEvent(std::uint64_t key) const {
    const std::uint32_t ti = std::uint32_t(key >> 32), oi = std::uint32_t(key & 0xFFFFFFFFu);
    const ColliderRec& t = *colliders_[ti];
    const ColliderRec& o = *colliders_[oi];
    TriggerEvent e;
    e.trigger.index = ti;
    e.trigger.generation = t.generation;
    e.other.index = oi;
    e.other.generation = o.generation;
    e.triggerUser = t.user;
    e.otherUser = o.user;
    return e;
}

std::vector<TriggerEvent> World::dropOverlapsOf(std::uint32_t colliderIndex) {
    std::vector<TriggerEvent> out;
    auto it = std::remove_if(overlaps_.begin(), overlaps_.end(), [&](std::uint64_t key) {
        const bool hit = std::uint32_t(key >> 32) == colliderIndex || std::uint32_t(key & 0xFFFFFFFFu) == colliderIndex;
        if (hit) out.push_back(makeEvent(key));
        return hit;
    });
    overlaps_.erase(it, overlaps_.end());
    return out;
}

// --- queries ----------------------------------------------------------------------------

namespace {

// Ray against a box centred on its pose: slab test in the box's frame. Exact at any size, unlike
// Bullet's convex casts, which drift by centimetres on the large boxes roads are made of.
bool rayBox(const btTransform& pose, const glm::vec3& half, const btVector3& from, const btVector3& dir,
            float maxT, float& t, btVector3& normal) {
    const btTransform inv = pose.inverse();
    const btVector3 o = inv * from;
    const btVector3 d = inv.getBasis() * dir;
    float t0 = 0.0f, t1 = maxT;
    int axis = -1;
    float sign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float a = (-half[i] - o[i]) / d[i];
        float b = (half[i] - o[i]) / d[i];
        float s = -1.0f;
        if (a > b) {
            std::swap(a, b);
            s = 1.0f;
        }
        if (a > t0) {
            t0 = a;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    if (axis < 0) return false;  // starts inside: no surface to hit on the way out
    t = t0;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = pose.getBasis() * n;
    return true;
}

bool raySphere(const btVector3& center, float r, const btVector3& from, const btVector3& dir, float maxT, float& t,
               btVector3& normal) {
    const btVector3 m = from - center;
    const float b = m.dot(dir);
    const float c = m.dot(m) - r * r;
    if (c > 0.0f && b > 0.0f) return false;
    const float disc = b * b - c;
    if (disc < 0.0f || c <= 0.0f) return false;  // misses, or starts inside
    t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxT) return false;
    normal = (from + dir * t - center).normalized();
    return true;
}

} // namespace

// Tests each candidate's colliders one by one, so a hit names its collider and layers filter
// per collider.
struct World::RayWalk : btBroadphaseRayCallback {
    const World* world = nullptr;
    std::uint32_t mask = 0;
    bool triggers = false;
    const btCollisionObject* skip = nullptr;
    btVector3 from, dir;
    float best = 0.0f;
    std::uint32_t collider = 0xFFFFFFFFu;
    const btCollisionObject* object = nullptr;
    btVector3 normal{0, 1, 0};

    void setRay(const btVector3& f, const btVector3& d, float maxT) {
        from = f;
        dir = d;
        best = maxT;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = maxT;
    }

    void testCollider(const ColliderRec& c, const btCollisionObject* obj, const btTransform& pose) {
        if (!((mask >> c.layer) & 1u)) return;
        float t = 0.0f;
        btVector3 n;
        bool hit = false;
        if (c.desc.type == ShapeType::Box) {
            hit = rayBox(pose, c.boxHalf, from, dir, best, t, n);
        } else if (c.desc.type == ShapeType::Sphere) {
            hit = raySphere(pose.getOrigin(), c.sphereRadius, from, dir, best, t, n);
        } else {
            btCollisionWorld::ClosestRayResultCallback r(from, from + dir * best);
            r.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
            a.setOrigin(from);
            b.setOrigin(from + dir * best);
            btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(obj), c.shape.get(), pose, r);
            if (r.hasHit()) {
                hit = true;
                t = r.m_closestHitFraction * best;
                n = r.m_hitNormalWorld;
            }
        }
        if (hit && t < best) {
            best = t;
            collider = c.selfIndex;
            object = obj;
            normal = n;
        }
    }

    void visit(const btCollisionObject* obj) {
        if (obj->getUserIndex() == kTriggerTag) {
            if (!triggers) return;
            const auto& c = *static_cast<const ColliderRec*>(obj->getUserPointer());
            testCollider(c, obj, c.worldPose);
        } else if (obj->getUserIndex() == kBodyTag) {
            if (obj == skip || !obj->hasContactResponse()) return;
            const auto& b = *static_cast<const BodyRec*>(obj->getUserPointer());
            const btTransform& pose = b.rb->getWorldTransform();
            for (std::uint32_t si : b.solids) {
                const ColliderRec& c = *world->colliders_[si];
                testCollider(c, obj, pose * c.localBt);
            }
        }
    }

    bool process(const btBroadphaseProxy* proxy) override {
        visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    std::optional<RayHit> result() const {
        if (collider == 0xFFFFFFFFu) return std::nullopt;
        const ColliderRec& c = *world->colliders_[collider];
        RayHit hit;
        hit.distance = best;
        hit.point = toGlm(from + dir * best);
        hit.normal = glm::normalize(toGlm(normal));
        hit.collider.index = collider;
        hit.collider.generation = c.generation;
        hit.user = c.user;
        hit.bulletObject = object;
        return hit;
    }
};

std::optional<RayHit> World::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                     std::uint32_t layerMask, bool hitTriggers, BodyId ignore) const {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    const btVector3 dir = toBt(direction / len);
    const float maxT = std::min(maxDistance, 1e6f);
    RayWalk walk;
    walk.world = this;
    walk.mask = layerMask;
    walk.triggers = hitTriggers;
    if (const BodyRec* b = body(ignore)) walk.skip = b->rb.get();
    walk.setRay(toBt(origin), dir, maxT);
    in_->broadphase.rayTest(toBt(origin), toBt(origin) + dir * maxT, walk);
    return walk.result();
}

void World::gatherRayCandidates(glm::vec3 min, glm::vec3 max, std::uint32_t layerMask, BodyId ignore,
                                RayBatch& out) const {
    struct Gather : btBroadphaseAabbCallback {
        const btCollisionObject* skip = nullptr;
        std::vector<const void*>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (obj->getUserIndex() == kBodyTag && obj != skip && obj->hasContactResponse()) out->push_back(obj);
            return true;
        }
    } g;
    out.objects.clear();
    out.mask = layerMask;
    out.ignore = ignore;
    if (const BodyRec* b = body(ignore)) g.skip = b->rb.get();
    g.out = &out.objects;
    in_->broadphase.aabbTest(toBt(min), toBt(max), g);
}

std::optional<RayHit> World::raycast(const RayBatch& batch, glm::vec3 origin, glm::vec3 direction,
                                     float maxDistance) const {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    const btVector3 dir = toBt(direction / len);
    RayWalk walk;
    walk.world = this;
    walk.mask = batch.mask;
    walk.setRay(toBt(origin), dir, std::min(maxDistance, 1e6f));
    for (const void* o : batch.objects) walk.visit(static_cast<const btCollisionObject*>(o));
    return walk.result();
}

} // namespace eng::physics
