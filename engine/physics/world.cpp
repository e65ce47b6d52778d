// World: construction, the layer matrix, gravity, record lookup and the step.
#include "engine/physics/world_records.h"

#include "engine/physics/bullet_access.h"

namespace eng::physics {

namespace {
constexpr std::size_t kRoom = 256;
}

World::World() : in_(std::make_unique<Internals>()) {
    in_->filter.world = this;
    in_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&in_->filter);
    in_->broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&in_->ghost);
    in_->dynamics = std::make_unique<btDiscreteDynamicsWorld>(&in_->dispatcher, &in_->broadphase, &in_->solver,
                                                             &in_->config);
    in_->dynamics->setGravity(btVector3(0, -9.81f, 0));
    // Static objects are left alone by the per-step box update; we refresh them when they move.
    in_->dynamics->setForceUpdateAllAabbs(false);
    // Room for a busy level's records and trigger contacts, so a step or a collider switched on
    // or off allocates nothing.
    for (auto* v : {&freeBodies_, &freeColliders_, &dynamicBodies_, &movingBodies_, &touched_}) v->reserve(kRoom);
    for (auto* v : {&overlaps_, &scratch_, &passedThrough_}) v->reserve(kRoom);
    for (auto* v : {&enters_, &stays_, &exits_}) v->reserve(kRoom);
}

World::~World() {
    awaitMeshTrees();
    for (auto& b : bodies_)
        if (b && b->live) removeFromWorld(*b);
    for (auto& c : colliders_)
        if (c && c->live && c->object) removeTriggerProxy(*c);
    in_->dynamics.reset();
}

void World::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!LayerMatrix::valid(a) || !LayerMatrix::valid(b)) return;
    // Returns early when nothing changes, because the refresh goes through all bodies and
    // triggers.
    if (layers_.collides(a, b) == !ignore) return;
    layers_.setIgnore(a, b, ignore);
    refreshLayerFiltering();
}

// Pairs already in the broadphase were admitted under the old matrix: rebuild the proxies.
void World::refreshLayerFiltering() {
    for (auto& b : bodies_)
        if (b && b->live && b->inWorld) in_->dynamics->refreshBroadphaseProxy(b->rb.get());
    for (auto& c : colliders_)
        if (c && c->live && c->object) refreshTriggerProxy(*c);
}

void World::setGravity(glm::vec3 g) {
    in_->dynamics->setGravity(toBt(g));
    // Bullet hands the new gravity to every moving body: those that float keep none.
    for (auto& b : bodies_)
        if (b && b->live && b->inWorld && b->type() == BodyType::Dynamic && !b->desc.gravity)
            b->rb->setGravity(btVector3(0, 0, 0));
}
glm::vec3 World::gravity() const { return toGlm(in_->dynamics->getGravity()); }

// The slot must be live and its generation must match, so an id kept after its slot was reused
// gives null instead of the newer body.
World::BodyRec* World::body(BodyId id) {
    if (!id.valid() || id.index >= bodies_.size()) return nullptr;
    BodyRec* b = bodies_[id.index].get();
    return (b && b->live && b->gen == id.gen) ? b : nullptr;
}
// The cast lets both versions share one lookup, which changes nothing in the world.
const World::BodyRec* World::body(BodyId id) const { return const_cast<World*>(this)->body(id); }
World::ColliderRec* World::collider(ColliderId id) {
    if (!id.valid() || id.index >= colliders_.size()) return nullptr;
    ColliderRec* c = colliders_[id.index].get();
    return (c && c->live && c->gen == id.gen) ? c : nullptr;
}
const World::ColliderRec* World::collider(ColliderId id) const { return const_cast<World*>(this)->collider(id); }

bool World::alive(BodyId id) const { return body(id) != nullptr; }
bool World::alive(ColliderId id) const { return collider(id) != nullptr; }

// --- stepping ---------------------------------------------------------------------------

void World::step(float dt) {
    enters_.clear();
    stays_.clear();
    exits_.clear();
    if (!(dt > 0.0f)) return;
    awaitMeshTrees();
    for (std::uint32_t index : movingBodies_) {
        BodyRec& b = *bodies_[index];
        if (b.rb->isActive()) b.prev = b.rb->getWorldTransform();
    }
    in_->dynamics->stepSimulation(dt, 0, dt);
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

bool World::prepareSteps() {
    btDiscreteDynamicsWorld& w = *in_->dynamics;
    switch (in_->prepared) {
    case 0:
    case 1:
        // The broadphase moves boxes out of its staging tree a turn after they settle.
        w.updateAabbs();
        w.computeOverlappingPairs();
        break;
    case 2: {
        // The algorithm (and manifold) each pair will need, made in the order the first step
        // would make them. Nothing is computed yet: the meshes' trees may still be building.
        btBroadphasePairArray& pairs = in_->broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& p = pairs[i];
            auto* a = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject);
            if (p.m_algorithm || !in_->dispatcher.needsCollision(a, b)) continue;
            const btCollisionObjectWrapper wa(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
            const btCollisionObjectWrapper wb(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
            p.m_algorithm = in_->dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        }
        break;
    }
    default:
        // (Not the pairs' first contacts: a manifold that holds them before the first step makes
        // that step solve differently.)
        if (!meshTreesReady()) return false;
        awaitMeshTrees(); // the job is over: only its thread is joined
        return true;
    }
    ++in_->prepared;
    return false;
}

// --- Bullet, for the engine code that drives it ---------------------------------------------

btDiscreteDynamicsWorld& bulletWorld(World& world) { return World::Internals::dynamicsOf(world); }
// Gives direct access to Bullet's body, past the wrapper's own bookkeeping such as the touched
// flags.
btRigidBody* bulletBody(World& world, BodyId id) { return World::Internals::rigidBody(world, id); }
const btCollisionObject* bulletObject(const World& world, ColliderId id) { return World::Internals::object(world, id); }

} // namespace eng::physics
