#pragma once
// The physics world's records and its Bullet parts, shared by the files that implement World
// (bodies, colliders, shapes, trigger overlaps, ray casts). Nothing outside engine/physics
// includes this.
#include "engine/core/alongside.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng::physics {

constexpr int kTriggerTag = 1;  // btCollisionObject user index of a trigger collider
constexpr int kBodyTag = 2;     // ... of a body
constexpr int kMovingBit = 32;  // in a proxy's filter group, above the layer number

// A proxy's filter group holds its layer and whether its body moves; its mask names the body.
inline int filterGroup(int layer, bool moving) { return (layer & 31) | (moving ? kMovingBit : 0); }

inline std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; }

struct KinematicMotion : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

inline glm::vec3 absScale(glm::vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

/// Frees a record's generation for its next use; 0 stays unused, so empty ids never match.
inline void bumpGeneration(std::uint32_t& gen) {
    if (++gen == 0) gen = 1;
}

inline btTransform colliderWorld(const btTransform& bodyPose, const btTransform& local) { return bodyPose * local; }

/// The Bullet shape of a collider at `scale`. Triangle meshes keep their arrays in `verts`, `idx`
/// and `iface`, and come without their search tree (World::awaitMeshTrees builds it); boxes and
/// spheres report their scaled sizes for the closed-form tests.
std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& d, glm::vec3 scale, bool dynamic,
                                            std::vector<float>& verts, std::vector<int>& idx,
                                            std::unique_ptr<btTriangleIndexVertexArray>& iface,
                                            glm::vec3& boxHalf, float& sphereRadius);

struct World::ColliderRec {
    std::uint32_t gen = 1; // 0 never names a live record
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
    std::uint32_t gen = 1; // 0 never names a live record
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
        using Pairs = std::unordered_map<std::uint64_t, Candidate>;
        Pairs pairs;
        // Nodes of pairs gone, for the next ones: a truck drives in and out of trigger volumes
        // all through a level, and a step allocates nothing.
        std::vector<Pairs::node_type> spare;
        GhostPairs() {
            pairs.reserve(256);
            spare.reserve(256);
            for (std::uint64_t k = 0; k < 64; ++k) pairs.emplace(k, Candidate{});
            for (std::uint64_t k = 0; k < 64; ++k) spare.push_back(pairs.extract(k));
        }
        Pairs::iterator drop(Pairs::iterator it) {
            auto next = std::next(it);
            spare.push_back(pairs.extract(it));
            return next;
        }
        static std::uint64_t key(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
            std::uint32_t a = std::uint32_t(p0->m_uniqueId), b = std::uint32_t(p1->m_uniqueId);
            if (a > b) std::swap(a, b);
            return pairKey(a, b);
        }
        static bool isTrigger(btBroadphaseProxy* p) {
            return static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex() == kTriggerTag;
        }
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
            if (!isTrigger(p0) && !isTrigger(p1)) return nullptr;
            const std::uint64_t k = key(p0, p1);
            const Candidate c{static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject)};
            if (auto it = pairs.find(k); it != pairs.end()) {
                it->second = c;
            } else if (spare.empty()) {
                pairs.emplace(k, c);
            } else {
                Pairs::node_type node = std::move(spare.back());
                spare.pop_back();
                node.key() = k;
                node.mapped() = c;
                pairs.insert(std::move(node));
            }
            return nullptr;
        }
        void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override {
            if (isTrigger(p0) || isTrigger(p1))
                if (auto it = pairs.find(key(p0, p1)); it != pairs.end()) drop(it);
            return nullptr;
        }
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* p, btDispatcher*) override {
            auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
            for (auto it = pairs.begin(); it != pairs.end();)
                it = (it->second.a == obj || it->second.b == obj) ? drop(it) : std::next(it);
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
        SweptQuery() { found.reserve(64); }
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
    SweptQuery swept; // kept: its list keeps its room from step to step
    // Triangle meshes whose search tree is still to build, and the job building those handed
    // over; it reads only their shapes and arrays, which nothing changes until it is joined.
    std::vector<btBvhTriangleMeshShape*> unbuiltTrees;
    eng::BackgroundJob treeJob;
    std::atomic<bool> treesBuilt{true}; // the job's trees are built (its thread may be joined still)
    int prepared = 0;                   // shares of prepareSteps() done
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;  // last: it goes before the parts it uses

    // What bullet_access.h hands out.
    // Whoever drives Bullet itself may query any shape: the trees are built first.
    static btDiscreteDynamicsWorld& dynamicsOf(World& w) {
        w.awaitMeshTrees();
        return *w.in_->dynamics;
    }
    static btRigidBody* rigidBody(World& w, BodyId id) {
        w.awaitMeshTrees();
        BodyRec* b = w.body(id);
        return b ? b->rb.get() : nullptr;
    }
    static const btCollisionObject* object(const World& w, ColliderId id) {
        w.awaitMeshTrees();
        const ColliderRec* c = w.collider(id);
        if (!c) return nullptr;
        if (c->object) return c->object.get();  // a trigger
        return w.bodies_[c->bodyIndex]->rb.get();
    }
};

} // namespace eng::physics
