#include "engine/physics/physics.h"

#include "engine/physics/bullet_memory.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

enum EventKind { kEnter = 0, kStay = 1, kExit = 2 };
constexpr std::size_t kFieldChecksPerSync = 16;
constexpr std::size_t kBulletHeadroom = std::size_t(2) << 20;
constexpr std::size_t kSpareColliders = 64; // made after the build (a vehicle's wheels)
constexpr std::size_t kSpareExits = 64;

physics::Pose objectPose(const Object& o) { return {o.transform.position(), o.transform.rotation()}; }

// The root counts as being under itself, so colliders on the body's own object are included.
bool isUnder(const Object* o, const Object* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// The limit on the squared distance means 0.00001 units of movement. The absolute value is needed
// because q and -q are the same rotation.
bool near(const physics::Pose& a, const physics::Pose& b) {
    const glm::vec3 d = a.position - b.position;
    const float dq = std::fabs(glm::dot(a.rotation, b.rotation));
    return glm::dot(d, d) < 1e-10f && dq > 1.0f - 1e-7f;
}

} // namespace

// --- system -----------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<physics::World>()) {}
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::get() { return Engine::current().system<PhysicsSystem>(); }

void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
    // Two copies are kept: the world's own goes away with its scene, while this one seeds the
    // world made in sceneUnloading.
    layers_.setIgnore(a, b, ignore);
    world_->ignoreLayerCollision(a, b, ignore);
}

void PhysicsSystem::sceneUnloading(Scene&) {
    // The old scene's objects are torn down after this: they leave quietly (no exits), and the
    // old world lives on until then so nothing they hold dangles.
    retired_ = std::move(world_);
    world_ = std::make_unique<physics::World>();
    world_->layers() = layers_;
    world_->setGravity(retired_->gravity());
    // From here on, components registered with the old world carry a stale epoch. Their ids name
    // records of the retired world, so add registers them afresh and remove only clears their
    // flags.
    ++epoch_;
    colliders_.clear();
    bodies_.clear();
    dirty_.clear();
    carried_.clear();
    watched_.clear();
    queuedExits_.clear();
}

void PhysicsSystem::sceneLoaded(Scene& scene) {
    retired_.reset();
    framesSinceLoad_ = 0;
    prepared_ = false;
    reserveFor(scene);
    // The colliders are built with the scene, not in the first step the player sees; the search
    // trees of their triangle meshes (a terrain's take tens of ms) on another thread meanwhile,
    // while the first frames show the level.
    sync();
    // Room for the pairs, contacts and colliders to come (a level's run carves well under this),
    // made again once the trees, which carve theirs from it, are built.
    physics::reserveBulletMemory(kBulletHeadroom);
    world_->buildMeshTreesAside([] { physics::reserveBulletMemory(kBulletHeadroom); });
}

// Room for every collider and body of the scene, those switched off too: objectives switch
// theirs on and off all through a level, and doing so allocates nothing.
void PhysicsSystem::reserveFor(Scene& scene) {
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    for (Object* root : scene.rootObjects()) {
        for (Collider* c : root->getComponentsInChildren<Collider>(true)) colliders.push_back(c);
        for (Rigidbody* rb : root->getComponentsInChildren<Rigidbody>(true)) bodies.push_back(rb);
    }
    for (Collider* c : colliders) ++watched_[c->object()].capacity;
    for (Rigidbody* rb : bodies) watched_.try_emplace(rb->object());
    for (auto& [object, w] : watched_) w.colliders.reserve(w.capacity);
    watched_.reserve(watched_.size() + kSpareColliders);
    const std::size_t n = colliders.size() + kSpareColliders;
    colliders_.reserve(n);
    dirty_.reserve(n);
    pending_.reserve(n);
    bodies_.reserve(bodies.size() + kSpareColliders);
    queuedExits_.reserve(kSpareExits);
    delivering_.reserve(kSpareExits);
    // Changed transforms: these trade places with the transforms' own list.
    for (auto* v : {&changed_, &carried_, &scratch_}) v->reserve(Transform::kChangedRoom);
    written_.reserve(bodies.size() + kSpareColliders);
}

// Only queues the collider; attach runs in the next sync, when it can see bodies that were
// registered after it. The ids are emptied because after a scene change they may still hold values
// from the previous world.
void PhysicsSystem::add(Collider& c) {
    if (c.registered_ && c.epoch_ == epoch_) return;
    c.registered_ = true;
    c.epoch_ = epoch_;
    c.id_ = {};
    c.ownBody_ = {};
    c.dirty_ = true;
    c.object()->transform.setWatched(true);
    watched_[c.object()].colliders.push_back(&c);
    colliders_.emplace_back(&c);
    dirty_.emplace_back(&c);
}

void PhysicsSystem::remove(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    c.dirty_ = false;
    if (c.epoch_ != epoch_) return;
    detach(c);
    const Ref<Collider> ref(&c);
    std::erase(colliders_, ref);
    unwatch(c.object(), nullptr, &c);
    deliverExits();
}

void PhysicsSystem::add(Rigidbody& rb) {
    if (rb.registered_ && rb.epoch_ == epoch_) return;
    rb.registered_ = true;
    rb.epoch_ = epoch_;
    physics::BodyDesc d;
    d.type = rb.isKinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
    d.pose = objectPose(*rb.object());
    d.mass = rb.mass > 0.0f ? rb.mass : 1.0f;
    d.gravity = rb.useGravity;
    d.linearDamping = std::clamp(rb.drag, 0.0f, 1.0f);
    d.angularDamping = std::clamp(rb.angularDrag, 0.0f, 1.0f);
    d.layer = rb.object()->layer;
    d.user = &rb;
    rb.id_ = world_->createBody(d);
    rb.appliedMass_ = rb.mass;
    rb.appliedDrag_ = rb.drag;
    rb.appliedAngularDrag_ = rb.angularDrag;
    rb.appliedGravity_ = rb.useGravity;
    rb.appliedKinematic_ = rb.isKinematic;
    rb.appliedLayer_ = rb.object()->layer;
    rb.version_ = rb.transform().version();
    rb.transform().setWatched(true);
    if (Watched& w = watched_[rb.object()]; !w.rb) w.rb = &rb;
    bodies_.emplace_back(&rb);
    // Colliders below now belong to this body.
    markSubtreeDirty(rb.object());
    deliverExits();
}

void PhysicsSystem::remove(Rigidbody& rb) {
    if (!rb.registered_) return;
    rb.registered_ = false;
    if (rb.epoch_ != epoch_) return;
    const Ref<Rigidbody> ref(&rb);
    for (const Ref<Collider>& r : colliders_) {
        Collider* c = r.get();
        if (c && c->attached_ == ref && c->id_.valid()) {
            detach(*c);
            c->dirty_ = true;
            dirty_.emplace_back(c);
        }
    }
    world_->destroyBody(rb.id_, queuedExits_);
    rb.id_ = {};
    std::erase(bodies_, ref);
    unwatch(rb.object(), &rb, nullptr);
    deliverExits();
}

void PhysicsSystem::unwatch(const Object* o, Rigidbody* rb, Collider* c) {
    auto it = watched_.find(o);
    if (it == watched_.end()) return;
    if (rb && it->second.rb == rb) it->second.rb = nullptr;
    if (c) std::erase(it->second.colliders, c);
    // An entry left empty stays (until the scene goes): objectives and vehicles switch their
    // colliders off and on again all through a level, and switching one on allocates nothing.
}

void PhysicsSystem::markSubtreeDirty(Object* root) {
    for (const Ref<Collider>& r : colliders_) {
        Collider* c = r.get();
        if (!c || !isUnder(c->object(), root)) continue;
        detach(*c);
        if (!c->dirty_) {
            c->dirty_ = true;
            dirty_.emplace_back(c);
        }
    }
}

physics::BodyId PhysicsSystem::bodyOf(Rigidbody& rb) {
    if (!rb.registered_ || rb.epoch_ != epoch_) return {};
    // Syncing first means the caller gets a body with its queued colliders attached and its
    // changed mass, damping and type applied.
    sync();
    return rb.id_;
}

void PhysicsSystem::attach(Collider& c) {
    Object* o = c.object();
    const glm::vec3 scale = o->transform.lossyScale();
    physics::ColliderDesc d;
    d.shape = c.shape();
    d.trigger = c.isTrigger;
    d.layer = o->layer;
    d.scale = scale;
    d.user = &c;
    // The nearest enabled rigid body on the object or above it.
    Rigidbody* rb = nullptr;
    for (Object* p = o; p && !rb; p = p->parent())
        for (const auto& comp : p->components())
            if (auto* r = dynamic_cast<Rigidbody*>(comp.get());
                r && r->registered_ && r->epoch_ == epoch_ && world_->alive(r->id_)) {
                rb = r;
                break;
            }
    if (rb) {
        if (o == rb->object()) {
            d.local = {scale * c.center, glm::quat(1, 0, 0, 0)};
        } else {
            const physics::Pose body = {rb->transform().position(), rb->transform().rotation()};
            const glm::quat inv = glm::inverse(body.rotation);
            const glm::vec3 wp = o->transform.position() + o->transform.rotation() * (scale * c.center);
            d.local = {inv * (wp - body.position), glm::normalize(inv * o->transform.rotation())};
        }
        c.id_ = world_->addCollider(rb->id_, d);
        c.attached_ = rb;
        c.ownBody_ = {};
    } else {
        physics::BodyDesc b;
        b.type = physics::BodyType::Static;
        b.pose = objectPose(*o);
        b.layer = o->layer;
        b.user = &c;
        c.ownBody_ = world_->createBody(b);
        d.local = {scale * c.center, glm::quat(1, 0, 0, 0)};
        c.id_ = world_->addCollider(c.ownBody_, d);
        c.attached_ = {};
    }
    c.appliedLocal_ = d.local;
    c.appliedShape_ = d.shape;
    c.appliedCenter_ = c.center;
    c.appliedScale_ = scale;
    c.appliedTrigger_ = c.isTrigger;
    c.appliedLayer_ = o->layer;
    c.version_ = o->transform.version();
}

void PhysicsSystem::detach(Collider& c) {
    if (c.id_.valid()) world_->removeCollider(c.id_, queuedExits_);
    if (c.ownBody_.valid()) world_->destroyBody(c.ownBody_, queuedExits_);
    c.id_ = {};
    c.ownBody_ = {};
    c.attached_ = {};
}

void PhysicsSystem::syncRigidbody(Rigidbody& rb) {
    // A registered body of this epoch always has its world body.
    if (rb.isKinematic != rb.appliedKinematic_) {
        world_->setBodyType(rb.id_, rb.isKinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic);
        rb.appliedKinematic_ = rb.isKinematic;
    }
    if (rb.mass != rb.appliedMass_) {
        world_->setMass(rb.id_, rb.mass > 0.0f ? rb.mass : 1.0f);
        rb.appliedMass_ = rb.mass;
    }
    if (rb.useGravity != rb.appliedGravity_) {
        world_->setGravityEnabled(rb.id_, rb.useGravity);
        rb.appliedGravity_ = rb.useGravity;
    }
    if (rb.drag != rb.appliedDrag_ || rb.angularDrag != rb.appliedAngularDrag_) {
        world_->setDamping(rb.id_, std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
        rb.appliedDrag_ = rb.drag;
        rb.appliedAngularDrag_ = rb.angularDrag;
    }
}

void PhysicsSystem::syncRigidbodyLayer(Rigidbody& rb) {
    if (rb.object()->layer != rb.appliedLayer_) {
        world_->setBodyLayer(rb.id_, rb.object()->layer);
        rb.appliedLayer_ = rb.object()->layer;
    }
}

void PhysicsSystem::syncRigidbodyPose(Rigidbody& rb) {
    if (!world_->alive(rb.id_)) return;
    const std::uint64_t v = rb.transform().version();
    // Poses written by writeBackPoses store their version too, so a simulated body is not placed
    // again at the pose it just reported.
    if (v != rb.version_) {
        // Moved by a script (or a path follower): kinematic bodies travel there during the
        // step, dynamic ones are placed there.
        world_->setBodyPose(rb.id_, objectPose(*rb.object()));
        rb.version_ = v;
    }
}

void PhysicsSystem::syncColliderFields(Collider& c) {
    if (!c.id_.valid()) return;
    Object* o = c.object();
    if (c.isTrigger != c.appliedTrigger_ || c.center != c.appliedCenter_ || !c.shapeMatches(c.appliedShape_)) {
        detach(c);
        attach(c);
        deliverExits();
        return;
    }
    if (o->layer != c.appliedLayer_) {
        world_->setColliderLayer(c.id_, o->layer);
        if (c.ownBody_.valid()) world_->setBodyLayer(c.ownBody_, o->layer);
        c.appliedLayer_ = o->layer;
    }
}

// What moves depends on the attachment. A static collider takes its own body along, one on the
// rigid body's object is carried by that body and reacts only to scale, and one on a child has its
// offset to the body worked out again.
void PhysicsSystem::syncColliderPose(Collider& c) {
    if (!c.id_.valid()) return;
    Object* o = c.object();
    const std::uint64_t v = o->transform.version();
    if (v == c.version_) return;
    c.version_ = v;
    const glm::vec3 scale = o->transform.lossyScale();
    const bool rescaled = scale != c.appliedScale_;
    if (c.ownBody_.valid()) {
        world_->setBodyPose(c.ownBody_, objectPose(*o));
        if (rescaled) world_->setColliderLocal(c.id_, {scale * c.center, glm::quat(1, 0, 0, 0)}, scale);
    } else if (Rigidbody* rb = c.attached_.get()) {
        if (o == rb->object()) {
            if (rescaled) {
                c.appliedLocal_ = {scale * c.center, glm::quat(1, 0, 0, 0)};
                world_->setColliderLocal(c.id_, c.appliedLocal_, scale);
            }
        } else {
            const physics::Pose body = {rb->transform().position(), rb->transform().rotation()};
            const glm::quat inv = glm::inverse(body.rotation);
            const glm::vec3 wp = o->transform.position() + o->transform.rotation() * (scale * c.center);
            const physics::Pose local{inv * (wp - body.position), glm::normalize(inv * o->transform.rotation())};
            // When the body moves, its children get new versions although their offset is the same
            // up to rounding. The tolerance spares the world an update for each of them.
            if (rescaled || !near(local, c.appliedLocal_)) {
                world_->setColliderLocal(c.id_, local, scale);
                c.appliedLocal_ = local;
            }
        }
    }
    c.appliedScale_ = scale;
}

void PhysicsSystem::sync() {
    if (!dirty_.empty()) {
        std::swap(pending_, dirty_); // both keep their room
        for (const Ref<Collider>& r : pending_) {
            Collider* c = r.get();
            if (!c || !c->registered_ || !c->dirty_ || c->epoch_ != epoch_) continue;
            c->dirty_ = false;
            attach(*c);
        }
        pending_.clear();
    }
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (Rigidbody* rb = bodies_[i].get()) syncRigidbody(*rb);
    // Poses: only objects whose transform changed since the last look.
    Transform::takeChanged(changed_);
    changed_.insert(changed_.end(), carried_.begin(), carried_.end());
    carried_.clear();
    for (const ObjRef& r : changed_) {
        Object* o = r.get();
        if (!o) continue;
        (void)o->transform.version();  // refreshed, so its next change is reported again
        auto it = watched_.find(o);
        if (it == watched_.end()) continue;
        if (Rigidbody* rb = it->second.rb) syncRigidbodyPose(*rb);
        for (Collider* c : it->second.colliders) syncColliderPose(*c);
    }
    // Shape fields change rarely: a rolling window of colliders is checked each step.
    // A shape change can deliver exits whose handlers switch colliders off: the list may shrink.
    for (std::size_t k = 0; k < kFieldChecksPerSync && k < colliders_.size(); ++k) {
        fieldCursor_ = (fieldCursor_ + 1) % colliders_.size();
        if (Collider* c = colliders_[fieldCursor_].get()) syncColliderFields(*c);
    }
    if (!bodies_.empty()) {
        layerCursor_ = (layerCursor_ + 1) % bodies_.size();
        if (Rigidbody* rb = bodies_[layerCursor_].get()) syncRigidbodyLayer(*rb);
    }
}

void PhysicsSystem::fixedStep(float dt) {
    if (!(Time::timeScale() > 0.0f) || !(dt > 0.0f)) return;
    prepared_ = true; // what was not prepared before the first step is done by it
    sync();
    world_->step(dt);
    writeBackPoses();
    // Callbacks may switch colliders off: their exits queue up behind this step's events. (The
    // world's arrays stay put until its next step, so they are read in place.)
    const auto& enters = world_->enters();
    const auto& stays = world_->stays();
    const auto& exits = world_->exits();
    if (enters.empty() && stays.empty() && exits.empty()) return;
    dispatching_ = true;
    deliver(enters, kEnter);
    deliver(stays, kStay);
    deliver(exits, kExit);
    dispatching_ = false;
    deliverExits();
}

// While a level stands still behind its briefing, a share of its first steps' one-off work is
// done at the end of each frame after its first (which starts every component), so the first
// steps after START have less of it to do.
void PhysicsSystem::endOfFrame() {
    if (prepared_ || ++framesSinceLoad_ < 2 || Time::timeScale() > 0.0f) return;
    sync();
    prepared_ = world_->prepareSteps();
}

void PhysicsSystem::writeBackPoses() {
    physics::World& w = *world_;
    written_.clear();
    w.forEachAwakeDynamic([&](physics::BodyId id, void* user) {
        auto* rb = static_cast<Rigidbody*>(user);
        const physics::Pose p = w.bodyPose(id);
        rb->transform().setPositionAndRotation(p.position, p.rotation);
        // Remembering the version produced by our own write lets syncRigidbodyPose tell it from a
        // later move by a script.
        rb->version_ = rb->transform().version();
        written_.push_back(rb->object());
    });
    if (written_.empty()) return;
    // Our own writes need no sync next step; anything else that moved with them (a child of a
    // moved body) is carried over to the next sync.
    std::sort(written_.begin(), written_.end());
    Transform::takeChanged(scratch_);
    for (const ObjRef& r : scratch_) {
        Object* o = r.get();
        if (!o) continue;
        // If a crate with a lamp as its child falls, the crate is in written_ and is skipped,
        // while the lamp is carried over so a collider on it gets checked.
        if (std::binary_search(written_.begin(), written_.end(), o)) continue;
        carried_.push_back(r);
    }
}

void PhysicsSystem::deliverExits() {
    if (dispatching_ || queuedExits_.empty()) return;
    dispatching_ = true;
    // Handlers may switch more colliders off: their exits queue up behind these. The two lists
    // trade places and keep their room.
    while (!queuedExits_.empty()) {
        std::swap(delivering_, queuedExits_);
        deliver(delivering_, kExit);
        delivering_.clear();
    }
    dispatching_ = false;
}

namespace {

void deliverTo(Object* obj, Collider& other, int kind) {
    // Switched-off (or dying) objects hear nothing; the other side still gets its exit.
    if (!obj || obj->destroyed() || !obj->activeInHierarchy()) return;
    // A snapshot: handlers may add components. Objects rarely have more than a handful.
    const auto& all = obj->components();
    Component* local[16];
    std::vector<Component*> heap;
    Component** comps = local;
    if (all.size() > 16) {
        heap.resize(all.size());
        comps = heap.data();
    }
    const std::size_t n = all.size();
    for (std::size_t i = 0; i < n; ++i) comps[i] = all[i].get();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = comps[i];
        // Checked just before each call, since an earlier handler in this loop may have disabled
        // or destroyed a later component.
        if (!c->isActiveAndEnabled() || c->destroyed()) continue;
        if (kind == kEnter) c->onTriggerEnter(other);
        else if (kind == kStay) c->onTriggerStay(other);
        else c->onTriggerExit(other);
    }
}

} // namespace

// Tells self's object first, then the rigid body's object if it is a different one. A body on the
// same object is not notified twice.
void PhysicsSystem::deliverSide(Collider& self, Collider& other, int kind) {
    Object* obj = self.object();
    deliverTo(obj, other, kind);
    // The body's object hears about contacts of colliders below it, too.
    if (Rigidbody* rb = self.attached_.get(); rb && rb->object() != obj) deliverTo(rb->object(), other, kind);
}

// Each event reaches both colliders, the trigger's side first, with the other one as argument. The
// user pointers can be cast back because attach stored the Collider there.
void PhysicsSystem::deliver(const std::vector<physics::TriggerEvent>& events, int kind) {
    for (const physics::TriggerEvent& e : events) {
        // Stays of a collider switched off meanwhile are stale: its exit is already queued.
        if (kind == kStay && (!world_->alive(e.trigger) || !world_->alive(e.other))) continue;
        auto* t = static_cast<Collider*>(e.triggerUser);
        auto* o = static_cast<Collider*>(e.otherUser);
        if (!t || !o) continue;
        deliverSide(*t, *o, kind);
        deliverSide(*o, *t, kind);
    }
}

std::optional<RaycastHit> PhysicsSystem::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers) {
    // Without this the ray would meet the world as of the last sync and miss objects moved or
    // added since.
    sync();
    auto hit = world_->raycast(origin, direction, maxDistance, layerMask, hitTriggers);
    if (!hit) return std::nullopt;
    RaycastHit out;
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    out.collider = static_cast<Collider*>(hit->user);
    return out;
}

// --- scripting face ---------------------------------------------------------------------

namespace Physics {
void ignoreLayerCollision(int a, int b, bool ignore) { PhysicsSystem::get().ignoreLayerCollision(a, b, ignore); }
bool getIgnoreLayerCollision(int a, int b) {
    // LayerMatrix::collides is false for a layer out of range, and negating that would report the
    // pair as ignored.
    if (!physics::LayerMatrix::valid(a) || !physics::LayerMatrix::valid(b)) return false;
    return !PhysicsSystem::get().layers().collides(a, b);
}
std::uint32_t getLayerCollisionMask(int layer) { return PhysicsSystem::get().layers().mask(layer); }
glm::vec3 gravity() { return PhysicsSystem::get().world().gravity(); }
void setGravity(glm::vec3 g) { PhysicsSystem::get().world().setGravity(g); }
std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t layerMask,
                                  bool hitTriggers) {
    return PhysicsSystem::get().raycast(origin, direction, maxDistance, layerMask, hitTriggers);
}
} // namespace Physics

} // namespace eng
