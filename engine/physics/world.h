#pragma once
// The physics world on Bullet: bodies (static, kinematic, dynamic), colliders on them (solid or
// trigger), the layer matrix, ray casts and trigger overlap bookkeeping. Bullet stays behind
// this class: its parts live in world_records.h, and the engine code that drives Bullet itself
// reaches them through bullet_access.h.
//
// Triggers never reach Bullet's narrowphase. Each trigger collider is a contact-free collision
// object whose broadphase box is padded by `kTriggerMargin`, so the broadphase hands us candidate
// pairs a little before they touch; after each step the candidates are tested here (bounding boxes,
// oriented boxes and spheres in closed form, Bullet's closest-point query only for capsules and
// meshes) and the result is diffed with the previous step into enter / stay / exit arrays.
//
// Units: metres, kilograms, seconds, Newtons. World axes: +x right, +y up, +z forward.
#include "engine/physics/body.h"
#include "engine/physics/ids.h"
#include "engine/physics/layers.h"
#include "engine/physics/shape.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class btCollisionShape;

namespace eng::physics {

/// One trigger contact. `trigger` is always a trigger collider; `other` may be one too.
struct TriggerEvent {
    ColliderId trigger;
    ColliderId other;
    void* triggerUser = nullptr;
    void* otherUser = nullptr;
};

struct RayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    ColliderId collider;
    void* user = nullptr;
};

/// Padding of trigger broadphase boxes, metres: bodies moving less than this per step are
/// found by the broadphase in time; faster ones get an explicit swept query.
constexpr float kTriggerMargin = 0.25f;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- layers -------------------------------------------------------------------------
    LayerMatrix& layers() { return layers_; }
    const LayerMatrix& layers() const { return layers_; }
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layerCollides(int a, int b) const { return layers_.collides(a, b); }
    std::uint32_t layerCollisionMask(int layer) const { return layers_.mask(layer); }

    void setGravity(glm::vec3 g);
    glm::vec3 gravity() const;

    // --- bodies -------------------------------------------------------------------------
    BodyId createBody(const BodyDesc& desc);
    /// Removes the body and its colliders; adds to `exits` those of its colliders still inside
    /// triggers (the caller's list keeps its room: removing allocates nothing).
    void destroyBody(BodyId id, std::vector<TriggerEvent>& exits);
    bool alive(BodyId id) const;
    BodyType bodyType(BodyId id) const;
    void setBodyType(BodyId id, BodyType type);
    void setMass(BodyId id, float mass);
    void setGravityEnabled(BodyId id, bool on);
    void setDamping(BodyId id, float linear, float angular);
    void setBodyLayer(BodyId id, int layer);
    int bodyLayer(BodyId id) const;
    void setCanSleep(BodyId id, bool canSleep);
    void* bodyUser(BodyId id) const;
    /// Static and dynamic: teleport. Kinematic: the pose it moves to during the next step.
    void setBodyPose(BodyId id, const Pose& pose);
    Pose bodyPose(BodyId id) const;
    glm::vec3 linearVelocity(BodyId id) const;
    glm::vec3 angularVelocity(BodyId id) const;
    void setLinearVelocity(BodyId id, glm::vec3 v);
    void setAngularVelocity(BodyId id, glm::vec3 w);
    void addForce(BodyId id, glm::vec3 f, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(BodyId id, glm::vec3 f, glm::vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId id, glm::vec3 t, ForceMode mode = ForceMode::Force);
    bool sleeping(BodyId id) const;
    void wakeUp(BodyId id);
    /// Dynamic bodies that moved in the last step (awake), for writing poses back.
    template <class Fn> void forEachAwakeDynamic(Fn&& fn) const;

    // --- colliders ----------------------------------------------------------------------
    ColliderId addCollider(BodyId body, const ColliderDesc& desc);
    /// Removes the collider; adds its trigger exits to `exits` (so callers can report them at once).
    void removeCollider(ColliderId id, std::vector<TriggerEvent>& exits);
    bool alive(ColliderId id) const;
    /// Moves a collider on its body (its object moved relative to the body, or changed scale).
    void setColliderLocal(ColliderId id, const Pose& local, glm::vec3 scale);
    BodyId colliderBody(ColliderId id) const;
    bool isTrigger(ColliderId id) const;
    void* colliderUser(ColliderId id) const;
    int colliderLayer(ColliderId id) const;
    void setColliderLayer(ColliderId id, int layer);
    /// World-space bounding box of the collider.
    void colliderBounds(ColliderId id, glm::vec3& min, glm::vec3& max) const;

    /// Builds the search trees of the triangle meshes added so far on another thread (a level's
    /// terrain takes tens of milliseconds), then runs `then` there; the step, ray casts and
    /// changes to those colliders wait for them. Trees not handed over are built at first use.
    void buildMeshTreesAside(std::function<void()> then = {});
    /// Whether the trees handed over are built (nothing would wait for them now).
    bool meshTreesReady() const;
    /// Bullet's first steps do one-off work: the broadphase moves the boxes made with the level
    /// from its staging tree into its fixed one, each pair gets its collision algorithm and
    /// contact manifold, and the mesh trees' job is joined. Called while nothing moves (a level's
    /// briefing, before its first step), each call does one share of it; true once all is done.
    /// The steps that follow compute what they would without it, to the bit.
    bool prepareSteps();

    // --- stepping -----------------------------------------------------------------------
    /// One step of `dt` seconds; dt <= 0 does nothing (so a paused game stands still).
    void step(float dt);
    /// Trigger contacts found by the last step. Enters come before stays and exits in delivery;
    /// a pair that passed right through within one step is in both `enters` and `exits`.
    const std::vector<TriggerEvent>& enters() const { return enters_; }
    const std::vector<TriggerEvent>& stays() const { return stays_; }
    const std::vector<TriggerEvent>& exits() const { return exits_; }
    /// Number of trigger pairs currently overlapping.
    std::size_t overlapCount() const { return overlaps_.size(); }

    // --- queries ------------------------------------------------------------------------
    /// Closest hit along the ray within `maxDistance` on colliders whose layer bit is in `layerMask`.
    /// Solid colliders of `ignore` are skipped (a vehicle's own chassis, a camera's target).
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  std::uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = false,
                                  BodyId ignore = {}) const;

    /// Rays cast many at a time in one small region (a vehicle's wheels): the solids there are
    /// gathered once, then each ray is tested against them alone. Valid until the world changes.
    struct RayBatch {
        std::vector<const void*> objects;
        std::uint32_t mask = 0xFFFFFFFFu;
        BodyId ignore;
    };
    void gatherRayCandidates(glm::vec3 min, glm::vec3 max, std::uint32_t layerMask, BodyId ignore,
                             RayBatch& out) const;
    std::optional<RayHit> raycast(const RayBatch& batch, glm::vec3 origin, glm::vec3 direction,
                                  float maxDistance) const;

    struct Internals;

private:
    struct BodyRec;
    struct ColliderRec;
    struct RayWalk;
    friend struct Internals;

    BodyRec* body(BodyId id);
    const BodyRec* body(BodyId id) const;
    ColliderRec* collider(ColliderId id);
    const ColliderRec* collider(ColliderId id) const;
    void rebuildBodyShape(BodyRec& b);
    void listMeshTree(btCollisionShape* shape);
    void awaitMeshTrees() const;
    void addToWorld(BodyRec& b);
    void removeFromWorld(BodyRec& b);
    void placeTrigger(ColliderRec& c, const BodyRec& b);
    void addTriggerProxy(ColliderRec& c);
    void removeTriggerProxy(ColliderRec& c);
    void refreshTriggerProxy(ColliderRec& c);
    void touch(BodyRec& b);
    void refreshLayerFiltering();
    void findTriggerOverlaps();
    void dropOverlapsOf(std::uint32_t colliderIndex, std::vector<TriggerEvent>& exits);
    TriggerEvent makeEvent(std::uint64_t key) const;

    LayerMatrix layers_;
    std::unique_ptr<Internals> in_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<std::uint32_t> freeBodies_;
    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    std::vector<std::uint32_t> freeColliders_;
    std::vector<std::uint32_t> dynamicBodies_;   // indices of dynamic bodies
    std::vector<std::uint32_t> movingBodies_;    // dynamic and kinematic bodies
    std::vector<std::uint64_t> overlaps_;        // sorted (trigger index << 32 | other index)
    std::vector<std::uint64_t> scratch_;
    std::vector<std::uint64_t> passedThrough_;
    std::vector<std::uint32_t> touched_;         // bodies with touched set
    std::vector<TriggerEvent> enters_, stays_, exits_;

public:
    // Exposed for forEachAwakeDynamic.
    bool awakeDynamic(std::uint32_t index, BodyId& id, void*& user) const;
    const std::vector<std::uint32_t>& dynamicIndices() const { return dynamicBodies_; }
};

template <class Fn> void World::forEachAwakeDynamic(Fn&& fn) const {
    for (std::uint32_t index : dynamicBodies_) {
        BodyId id;
        void* user = nullptr;
        if (awakeDynamic(index, id, user)) fn(id, user);
    }
}

} // namespace eng::physics
