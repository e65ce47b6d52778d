/*
 * Works out world poses on demand from local ones, spreads activation down the object tree, and
 * hands named messages, sequences and timed calls to components or the engine. Pose setters store
 * local values and mark the subtree dirty; the next world read recomputes from the topmost dirty
 * ancestor down. The scene wakes components, holds hooks back while it is building and carries out
 * destruction, which is only marked from here. Hooks and message handlers can change the lists
 * being walked, so those loops go by index and read the size again at each step.
 */
#include "engine/core/object.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

#include <algorithm>

namespace eng {

// ---- Transform -------------------------------------------------------------------------

const Transform* Transform::parentTransform() const {
    return owner_->parent_ ? &owner_->parent_->transform : nullptr;
}

namespace {
std::vector<Ref<Object>>& changedTransforms() {
    // Traded with the lists of takeChanged's callers, which keep as much room.
    static std::vector<Ref<Object>> list = [] {
        std::vector<Ref<Object>> l;
        l.reserve(Transform::kChangedRoom);
        return l;
    }();
    return list;
}
} // namespace

// The rule holds because refresh() cleans the parent before the child, so a clean transform has
// only clean ancestors. With A over B over C, reading B cleans A and B and may leave C dirty,
// never the reverse.
void Transform::markDirty() {
    // A dirty transform has only dirty descendants, so the walk stops at the first dirty one.
    if (dirty_) return;
    dirty_ = true;
    // queued_ keeps a transform that changes many times between two takeChanged calls down to one
    // entry.
    if (watched_ && !queued_) {
        queued_ = true;
        changedTransforms().emplace_back(owner_);
    }
    for (Object* c : owner_->children_) c->transform.markDirty();
}

void Transform::setWatched(bool on) {
    watched_ = on;
    // An already dirty transform is queued at once, since markDirty() returns early on it when an
    // ancestor changes and would not report it. Switching the watch off leaves an entry already
    // queued in place.
    if (on && dirty_ && !queued_) {
        queued_ = true;
        changedTransforms().emplace_back(owner_);
    }
}

void Transform::takeChanged(std::vector<Ref<Object>>& out) {
    out.clear();
    // The swap hands over the full list and leaves the caller's emptied vector, with its capacity,
    // to collect the next changes.
    out.swap(changedTransforms());
    // Clearing queued_ lets the next change queue the object again; entries whose object is gone
    // resolve to null and are skipped.
    for (const Ref<Object>& r : out)
        if (Object* o = r.get()) o->transform.queued_ = false;
}

void Transform::refresh() const {
    if (!dirty_) return;
    if (const Transform* p = parentTransform()) {
        p->refresh();
        // Scales multiply per axis, without the skew that a rotated child of an unevenly scaled
        // parent would have in a full matrix product.
        wscale_ = p->wscale_ * lscale_;
        wrot_ = glm::normalize(p->wrot_ * lrot_);
        // Scale, then rotation, then offset: with the parent at (10,0,0), scale 2 and turned so
        // that +z points to +x, a child at local (0,0,3) goes to (0,0,6), then (6,0,0), and ends
        // at (16,0,0).
        wpos_ = p->wpos_ + p->wrot_ * (p->wscale_ * lpos_);
    } else {
        wpos_ = lpos_;
        wrot_ = lrot_;
        wscale_ = lscale_;
    }
    // Counts recomputations, so several sets between two reads raise it by one. It also explains
    // why version() refreshes first: a pending change is not counted yet.
    ++version_;
    dirty_ = false;
}

uint64_t Transform::version() const {
    refresh();
    return version_;
}

void Transform::setLocalPosition(const glm::vec3& p) {
    lpos_ = p;
    dirty_ = false; // force the walk so children are marked
    markDirty();
}

void Transform::setLocalRotation(const glm::quat& q) {
    lrot_ = glm::normalize(q);
    dirty_ = false;
    markDirty();
}

void Transform::setLocalScale(const glm::vec3& s) {
    lscale_ = s;
    dirty_ = false;
    markDirty();
}

glm::vec3 Transform::position() const {
    refresh();
    return wpos_;
}
glm::quat Transform::rotation() const {
    refresh();
    return wrot_;
}
glm::vec3 Transform::lossyScale() const {
    refresh();
    return wscale_;
}

// Divides per axis and gives 0 where the divisor is 0, so a flattened parent yields no infinities:
// (6,4,2) by (2,0,1) is (3,0,2).
static glm::vec3 safeDiv(const glm::vec3& a, const glm::vec3& b) {
    return {b.x != 0 ? a.x / b.x : 0.0f, b.y != 0 ? a.y / b.y : 0.0f, b.z != 0 ? a.z / b.z : 0.0f};
}

void Transform::setPosition(const glm::vec3& p) {
    if (const Transform* par = parentTransform()) {
        par->refresh();
        // The inverse of the step in refresh(): take off the parent's offset, then its rotation,
        // then its scale. On an axis where the parent's scale is 0 the local value becomes 0, so
        // the object stays in the parent's plane there.
        setLocalPosition(safeDiv(glm::inverse(par->wrot_) * (p - par->wpos_), par->wscale_));
    } else {
        setLocalPosition(p);
    }
}

void Transform::setRotation(const glm::quat& q) {
    if (const Transform* par = parentTransform()) {
        par->refresh();
        setLocalRotation(glm::inverse(par->wrot_) * q);
    } else {
        setLocalRotation(q);
    }
}

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 d = target - position();
    // A target at the object's own position gives no direction to face, so the rotation is kept.
    if (glm::length(d) < 1e-6f) return;
    setRotation(math::lookRotation(d, worldUp));
}

void Transform::translate(const glm::vec3& d, bool worldSpace) {
    // A local offset is turned by the world rotation but not scaled, so its length is in world
    // units whatever the ancestors' scale.
    setPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::rotate(const glm::vec3& eulerDeg, bool worldSpace) {
    glm::quat r = math::euler(eulerDeg);
    // The side of the product picks the axes: on the left the turn is about the world's axes, on
    // the right about the object's own.
    if (worldSpace) setRotation(r * rotation());
    else setLocalRotation(lrot_ * r);
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    refresh();
    return wpos_ + wrot_ * (wscale_ * p);
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    refresh();
    return safeDiv(glm::inverse(wrot_) * (p - wpos_), wscale_);
}

glm::mat4 Transform::localToWorld() const {
    refresh();
    glm::mat4 m = glm::mat4_cast(wrot_);
    // Scaling the three rotation columns gives translation * rotation * scale, so the matrix maps
    // a point as transformPoint() does.
    m[0] *= wscale_.x;
    m[1] *= wscale_.y;
    m[2] *= wscale_.z;
    m[3] = glm::vec4(wpos_, 1.0f);
    return m;
}

// ---- Object ------------------------------------------------------------------------------

Object::~Object() = default;

Component* Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner and id are set before the component is registered or woken, as code run from there
    // may already use them.
    raw->object_ = this;
    raw->id_ = detail::slots().acquire(raw);
    comps_.push_back(std::move(c));
    (void)raw->ops(); // its type's table of named operations, built now rather than at first use
    scene_->registerComponent(raw);
    if (!scene_->building_ && activeInHierarchy_) scene_->wake(raw);
    return raw;
}

void Object::setActive(bool on) {
    if (activeSelf_ == on || pendingDestroy_) return;
    activeSelf_ = on;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    // The object's own switch is recorded even under an inactive parent, but nothing is propagated
    // until the combined state changes; switching the parent on later picks it up.
    bool now = on && parentActive;
    if (now != activeInHierarchy_) propagateActive(now);
}

void Object::propagateActive(bool on) {
    activeInHierarchy_ = on;
    if (!scene_->building_) {
        for (size_t i = 0; i < comps_.size(); ++i) {
            Component* c = comps_[i].get();
            if (c->pendingDestroy_) continue;
            if (on) {
                scene_->wake(c);
            } else {
                if (c->activeAndEnabled_) {
                    // Cleared before the hook runs, so onDisable sees the component as off and a
                    // nested switch-off cannot call it twice.
                    c->activeAndEnabled_ = false;
                    c->onDisable();
                }
                // Outside the check above on purpose of state: a component that was already
                // disabled can still have running sequences, and these end with the object's
                // activity too.
                if (c->liveSequences_ && Engine::exists()) Engine::current().stopSequences(c);
            }
            // A hook may have switched this object back; stop propagating a stale state.
            if (activeInHierarchy_ != on) return;
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Object* ch = children_[i];
        // A child whose own switch is off is inactive either way, so its whole branch is left
        // alone.
        if (ch->activeSelf_ && ch->activeInHierarchy_ != on && !ch->pendingDestroy_) ch->propagateActive(on);
    }
}

void Object::setParent(Object* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    // The world pose is read before relinking; afterwards the same calls would answer relative to
    // the new parent.
    glm::vec3 wp = transform.position();
    glm::quat wr = transform.rotation();
    glm::vec3 ws = transform.lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    else std::erase(scene_->roots_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else scene_->roots_.push_back(this);
    // The local values may be unchanged, but the world pose now depends on another parent, so the
    // subtree is marked even if this transform was dirty already.
    transform.dirty_ = false;
    transform.markDirty();
    if (worldPositionStays) {
        transform.setPosition(wp);
        transform.setRotation(wr);
        // A world scale of 2 under a parent of scale 4 becomes a local scale of 0.5. With
        // worldPositionStays false the local values are kept and the object moves with its new
        // parent.
        if (parent_) transform.setLocalScale(safeDiv(ws, parent_->transform.lossyScale()));
        else transform.setLocalScale(ws);
    }
    bool now = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true);
    if (now != activeInHierarchy_) propagateActive(now);
}

int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

// An empty path returns this object, and a trailing slash is ignored. The first child with a
// matching name is taken without backtracking: for "A/B" with two children named A, the second is
// not tried when the first has no B.
Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (Object* c : cur->children_)
            if (!c->pendingDestroy_ && c->name == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(cur);
}

std::string Object::path() const {
    std::string p = name;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

bool Object::deliver(std::string_view name, const Value& arg, bool broadcast) {
    bool received = false;
    // An inactive object ends the walk, so a broadcast does not reach anything below it.
    if (!activeInHierarchy_ || pendingDestroy_) return false;
    for (size_t i = 0; i < comps_.size(); ++i) {
        Component* c = comps_[i].get();
        if (c->pendingDestroy_) continue;
        if (const auto* fn = c->ops().findCall(name)) {
            // The operation's own result is dropped: a message counts as received once a component
            // has the operation, while Component::call() returns that result.
            received = true;
            (*fn)(*c, arg);
        }
    }
    // The |= evaluates its right side every time, so later children get the message even after one
    // has received it.
    if (broadcast)
        for (size_t i = 0; i < children_.size(); ++i) received |= children_[i]->deliver(name, arg, true);
    return received;
}

bool Object::sendMessage(std::string_view msg, const Value& arg, bool requireReceiver) {
    bool ok = deliver(msg, arg, false);
    if (!ok && requireReceiver) log("Message " + std::string(msg) + " has no receiver on " + path());
    return ok;
}

bool Object::broadcastMessage(std::string_view msg, const Value& arg, bool requireReceiver) {
    bool ok = deliver(msg, arg, true);
    if (!ok && requireReceiver) log("Message " + std::string(msg) + " has no receiver under " + path());
    return ok;
}

// ---- Component ---------------------------------------------------------------------------

Transform& Component::transform() const { return object_->transform; }

void Component::setEnabled(bool on) {
    if (enabled_ == on || pendingDestroy_) return;
    enabled_ = on;
    // The flag is already stored at this point; while the scene is building or the object is
    // inactive, only the hooks are left out.
    if (!object_ || object_->scene_->building_ || !object_->activeInHierarchy_) return;
    if (on) object_->scene_->wake(this);
    else if (activeAndEnabled_) {
        activeAndEnabled_ = false;
        onDisable();
    }
}

const TypeOps& Component::ops() const {
    static const TypeOps none;
    return none;
}

CoHandle Component::startCoroutine(Co co, std::string_view name) {
    if (!co.valid()) return {};
    // Only the object's activity counts here, so a disabled component on an active object can
    // still start a sequence.
    if (!object_ || !object_->activeInHierarchy_ || pendingDestroy_) {
        log("Cannot start a sequence on inactive object " + (object_ ? object_->path() : std::string("?")));
        return {};
    }
    return Engine::current().startSequence(this, std::move(co), name);
}

CoHandle Component::startCoroutine(std::string_view name, const Value& arg) {
    const auto* start = ops().findSequence(name);
    if (!start) {
        log("No sequence named " + std::string(name) + " on " + std::string(typeName()));
        return {};
    }
    bool ok = false;
    Co co = (*start)(*this, arg, ok);
    // The starter reports failure through ok, and the call then ends with an empty handle and no
    // log line.
    if (!ok) return {};
    return startCoroutine(std::move(co), name);
}

void Component::stopCoroutine(CoHandle h) {
    if (Engine::exists()) Engine::current().stopSequence(h);
}
void Component::stopCoroutine(std::string_view name) {
    // An empty name stops nothing here; stopping every sequence of the component takes
    // stopAllCoroutines().
    if (Engine::exists() && !name.empty()) Engine::current().stopSequences(this, name);
}
void Component::stopAllCoroutines() {
    if (Engine::exists()) Engine::current().stopSequences(this);
}

void Component::invoke(std::string_view name, float delay) {
    // The -1 stands where invokeRepeating() passes its interval, marking a call that does not
    // repeat.
    Engine::current().addInvoke(this, name, delay, -1.0);
}
void Component::invokeRepeating(std::string_view name, float delay, float repeat) {
    Engine::current().addInvoke(this, name, delay, repeat);
}
void Component::cancelInvoke() { Engine::current().cancelInvokes(this); }
void Component::cancelInvoke(std::string_view name) {
    if (!name.empty()) Engine::current().cancelInvokes(this, name);
}
bool Component::isInvoking(std::string_view name) const { return Engine::current().isInvoking(this, name); }

bool Component::call(std::string_view name, const Value& arg) {
    if (const auto* fn = ops().findCall(name)) return (*fn)(*this, arg);
    log("No operation named " + std::string(name) + " on " + std::string(typeName()));
    return false;
}

// ---- free functions -----------------------------------------------------------------------

Object* createObject(std::string name, Object* parent) {
    Scene* s = parent ? parent->scene() : activeScene();
    return s ? s->createObject(std::move(name), parent) : nullptr;
}

Object* instantiate(const Object* tmpl, Object* parent) {
    if (!tmpl) return nullptr;
    // Without a parent the copy goes into the active scene, not the template's; with no active
    // scene the result is null.
    Scene* s = parent ? parent->scene() : activeScene();
    return s ? s->instantiate(tmpl, parent) : nullptr;
}

Object* instantiate(const Object* tmpl, const glm::vec3& position, const glm::quat& rotation, Object* parent) {
    Object* o = instantiate(tmpl, parent);
    // The pose is in world space and set after the copy is made, so code that runs during the
    // copying does not see it yet.
    if (o) o->transform.setPositionAndRotation(position, rotation);
    return o;
}

void destroy(Object* obj) {
    // Only marks the object, and a second call on a marked one does nothing.
    if (obj && !obj->destroyed()) obj->scene()->markDestroy(obj);
}

void destroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay <= 0.0f) destroy(obj);
    else Engine::current().destroyLater(obj, delay);
}

void destroy(Component* c) {
    if (c && c->object() && !c->destroyed()) c->object()->scene()->markDestroy(c);
}

} // namespace eng
