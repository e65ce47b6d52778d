#pragma once
// The physics system: one world per scene, stepped from the engine's fixed step (so a time
// scale of 0 stops it), with the collider and rigid body components kept in sync with their
// transforms, and trigger contacts delivered to components after each step.
//
// `Physics` is the scripting face: the layer matrix (kept across scenes), gravity, ray casts.
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace eng {

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;  ///< valid for the current frame
};

class PhysicsSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Physics;
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The system of the current engine (created on first use).
    static PhysicsSystem& get();

    physics::World& world() { return *world_; }
    physics::LayerMatrix& layers() { return layers_; }
    void ignoreLayerCollision(int a, int b, bool ignore);

    /// Brings the world up to date with the scene: new colliders and bodies, moved transforms,
    /// changed fields. Runs before every step; queries call it too.
    void sync();
    /// The world body of `rb`, creating it now if needed (vehicles need it before the first step).
    physics::BodyId bodyOf(Rigidbody& rb);

    void fixedStep(float dt) override;
    void endOfFrame() override;
    /// Copies the poses of bodies that moved in the last step to their transforms.
    void writeBackPoses();
    void sceneUnloading(Scene&) override;
    void sceneLoaded(Scene&) override;

    // Component side.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    std::uint32_t epoch() const { return epoch_; }

    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      std::uint32_t layerMask, bool hitTriggers);

private:
    void reserveFor(Scene& scene);
    void attach(Collider& c);
    /// Takes the collider out of the world; its exits join queuedExits_.
    void detach(Collider& c);
    void syncRigidbody(Rigidbody& rb);
    void syncRigidbodyPose(Rigidbody& rb);
    void syncRigidbodyLayer(Rigidbody& rb);
    void syncColliderFields(Collider& c);
    void syncColliderPose(Collider& c);
    void unwatch(const Object* o, Rigidbody* rb, Collider* c);
    void markSubtreeDirty(Object* root);
    void deliver(const std::vector<physics::TriggerEvent>& events, int kind);
    /// Delivers the queued exits, unless a delivery is under way (which then delivers them).
    void deliverExits();
    static void deliverSide(Collider& self, Collider& other, int kind);

    physics::LayerMatrix layers_;
    std::unique_ptr<physics::World> world_;
    std::unique_ptr<physics::World> retired_;  // the last scene's world, kept until its objects are gone
    std::uint32_t epoch_ = 1;
    std::vector<Ref<Collider>> colliders_;
    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Collider>> dirty_, pending_;
    std::vector<ObjRef> changed_;
    std::vector<ObjRef> carried_;   // changed during the step, for the next sync
    std::vector<ObjRef> scratch_;
    std::vector<Object*> written_;  // objects whose pose the last step wrote (this step only)
    // The registered bodies and colliders of each object, to sync an object that moved without
    // searching its components. Entries leave with their components (disable runs before free).
    struct Watched {
        Rigidbody* rb = nullptr;
        std::vector<Collider*> colliders;
        std::size_t capacity = 0; ///< colliders the scene gives the object
    };
    std::unordered_map<const Object*, Watched> watched_;
    std::size_t fieldCursor_ = 0;
    std::size_t layerCursor_ = 0;
    bool dispatching_ = false;
    int framesSinceLoad_ = 0;
    bool prepared_ = false; // the world's first steps prepared
    std::vector<physics::TriggerEvent> queuedExits_, delivering_;
};

namespace Physics {
void ignoreLayerCollision(int a, int b, bool ignore = true);
bool getIgnoreLayerCollision(int a, int b);
/// Bit n set when physics collisions between `layer` and layer n are not ignored.
std::uint32_t getLayerCollisionMask(int layer);
glm::vec3 gravity();
void setGravity(glm::vec3 g);
/// Closest solid hit (triggers too when `hitTriggers`) on layers in `layerMask`.
std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = 1e6f,
                                  std::uint32_t layerMask = 0xFFFFFFFFu, bool hitTriggers = false);
} // namespace Physics

} // namespace eng
