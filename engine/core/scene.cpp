/*
 * Owns the objects of a scene, runs their lifecycle and swaps whole scenes. store_ owns the
 * objects and each object its components, while the hierarchy and the hook lists hold plain
 * pointers to them. wake() runs the first hooks, parent first, and queues start() for a later
 * pass. Destroying an object marks its subtree; flushDestroyed() then runs the hooks, detaches the
 * tree and frees it. Scene changes are deferred too: a load request sets pending_, and
 * applyPendingLoad() unloads the old scene and builds the new one with its hooks held back.
 */
#include "engine/core/scene.h"

#include "engine/core/engine.h"

#include <algorithm>

namespace eng {

Scene::~Scene() { destroyAll(); }

Object* Scene::createObject(std::string name, Object* parent) {
    auto o = std::unique_ptr<Object>(new Object(this));
    Object* raw = o.get();
    raw->name = std::move(name);
    raw->id_ = detail::slots().acquire(raw);
    raw->storeIndex_ = store_.size();
    store_.push_back(std::move(o));
    raw->parent_ = parent;
    if (parent) {
        parent->children_.push_back(raw);
        // A new object is active in itself, so its state in the hierarchy is simply the parent's.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

// Each set bit in frameHooks_ puts the component on the list of that number: a mask of 5 (binary
// 101) means lists 0 and 2. The mask must therefore be set before this call. The stored positions
// let unlist() find the slots without a search.
void Scene::registerComponent(Component* c) {
    c->scriptIndex_ = int32_t(scripts_.size());
    scripts_.push_back(c);
    for (size_t h = 0; h < size_t(FrameHook::Count); ++h)
        if (c->frameHooks_ & (1u << h)) {
            c->hookIndex_[h] = int32_t(hookLists_[h].size());
            hookLists_[h].push_back(c);
        }
}

// Takes a component out of the walks at once; the lists close their gaps at the end of the frame.
void Scene::unlist(Component* c) {
    // The slot is nulled and not erased, so a walk in progress and the other stored positions stay
    // valid. The range and identity checks turn a position that does not hold c into a no-op.
    auto clear = [c](std::vector<Component*>& list, int32_t i) {
        if (i >= 0 && size_t(i) < list.size() && list[size_t(i)] == c) list[size_t(i)] = nullptr;
    };
    clear(scripts_, c->scriptIndex_);
    for (size_t h = 0; h < size_t(FrameHook::Count); ++h) clear(hookLists_[h], c->hookIndex_[h]);
    scriptsDirty_ = true;
}

// awake() runs once, even for a disabled component; onEnable() runs on each switch to active. The
// state is tested after awake() because that hook may disable, deactivate or destroy things.
// Calling this again on an awake, active component does nothing.
void Scene::wake(Component* c) {
    if (c->pendingDestroy_) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
    }
    if (c->enabled_ && !c->activeAndEnabled_ && c->object_->activeInHierarchy_ && !c->pendingDestroy_) {
        c->activeAndEnabled_ = true;
        c->onEnable();
        // A component disabled and enabled again before its start is queued twice; started_ stops
        // the second run.
        if (!c->started_) pendingStart_.push_back(Ref<Component>(c));
    }
}

void Scene::activateHooks(Object* o) {
    if (!o->activeInHierarchy_ || o->pendingDestroy_) return;
    for (size_t i = 0; i < o->comps_.size(); ++i) wake(o->comps_[i].get());
    for (size_t i = 0; i < o->children_.size(); ++i) activateHooks(o->children_[i]);
}

void Scene::runCreationHooks() {
    // Cleared first, so objects and components that the hooks create are woken right away instead
    // of being held back.
    building_ = false;
    for (size_t i = 0; i < roots_.size(); ++i) activateHooks(roots_[i]);
}

void Scene::runPendingStarts() {
    // Starts may enable further components; those start in this pass too.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        // An entry that is inactive now is dropped from the queue; wake() queues it again the next
        // time it is enabled.
        if (c && !c->started_ && c->activeAndEnabled_ && !c->pendingDestroy_ && !c->object_->pendingDestroy_) {
            // Set before the call, so switching off and on inside start() does not queue it again.
            c->started_ = true;
            c->start();
        }
    }
    pendingStart_.clear();
}

Object* Scene::instantiate(const Object* tmpl, Object* parent) {
    // Collect the template subtree, reserve ids for every copy, then copy with handles redirected.
    std::vector<const Object*> src;
    // dst[i] is the copy of src[i], and compIds[i] holds the ids for its components in order.
    std::vector<Object*> dst;
    std::vector<std::vector<Id>> compIds;
    detail::RemapTable remap;
    auto collect = [&](auto&& self, const Object* o) -> void {
        src.push_back(o);
        for (Object* c : o->children_)
            if (!c->pendingDestroy_) self(self, c);
    };
    // A parent is collected before its children; the linking and activation loops below depend on
    // this order.
    collect(collect, tmpl);
    for (const Object* o : src) {
        auto copy = std::unique_ptr<Object>(new Object(this));
        Object* raw = copy.get();
        raw->id_ = detail::slots().acquire(raw);
        raw->storeIndex_ = store_.size();
        store_.push_back(std::move(copy));
        remap[o->id_.key()] = raw->id_;
        dst.push_back(raw);
        std::vector<Id> ids;
        for (auto& c : o->comps_) {
            if (c->pendingDestroy_) continue;
            // The id is reserved with no pointer behind it, so a handle to a component cloned
            // later can already be redirected; the pointer is filled in after cloning.
            Id id = detail::slots().acquire(nullptr);
            remap[c->id_.key()] = id;
            ids.push_back(id);
        }
        compIds.push_back(std::move(ids));
    }
    const detail::RemapTable* prev = detail::g_remap;
    // The table is in force only while components are cloned, and the former one is put back
    // afterwards.
    detail::g_remap = &remap;
    for (size_t i = 0; i < src.size(); ++i) {
        const Object* s = src[i];
        Object* d = dst[i];
        d->name = s->name;
        d->tag = s->tag;
        d->layer = s->layer;
        d->activeSelf_ = s->activeSelf_;
        // Only the local pose is copied. The world values start out dirty and are worked out under
        // the new parent on first read.
        d->transform.lpos_ = s->transform.lpos_;
        d->transform.lrot_ = s->transform.lrot_;
        d->transform.lscale_ = s->transform.lscale_;
        size_t k = 0;
        for (auto& c : s->comps_) {
            if (c->pendingDestroy_) continue;
            std::unique_ptr<Component> cc = c->clone();
            // The skip test must match the one used when the ids were reserved, or k would pair a
            // component with another's id.
            cc->id_ = compIds[i][k++];
            detail::slots().slots[cc->id_.index].ptr = cc.get();
            cc->object_ = d;
            d->comps_.push_back(std::move(cc));
        }
    }
    detail::g_remap = prev;
    // Link the hierarchy: each copied object's parent is the copy of its template parent.
    for (size_t i = 1; i < src.size(); ++i) {
        const Object* p = src[i]->parent_;
        auto it = remap.find(p->id_.key());
        Object* dp = static_cast<Object*>(detail::slots().lookup(it->second));
        dst[i]->parent_ = dp;
        dp->children_.push_back(dst[i]);
    }
    Object* root = dst[0];
    root->parent_ = parent;
    if (parent) parent->children_.push_back(root);
    else roots_.push_back(root);
    // Hierarchy activation, then registration and hooks, parent first.
    for (size_t i = 0; i < dst.size(); ++i) {
        Object* d = dst[i];
        bool parentActive = d->parent_ ? d->parent_->activeInHierarchy_ : true;
        d->activeInHierarchy_ = d->activeSelf_ && parentActive;
        // Registration covers the whole copy before the first hook runs, so awake() in one object
        // can look up any other part of the copy.
        for (auto& c : d->comps_) registerComponent(c.get());
    }
    if (!building_) activateHooks(root);
    return root;
}

// Unlike the steps below a root, roots sharing a name are tried in turn: for "A/B", a second root
// A is searched if the first has no usable B.
Object* Scene::find(std::string_view path, bool includeInactive) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Object* r : roots_) {
        if (r->pendingDestroy_ || r->name != first) continue;
        Object* o = slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
        if (o && (includeInactive || o->activeInHierarchy_)) return o;
    }
    return nullptr;
}

// Goes through the store, where flushing keeps the order, so the match created first wins.
Object* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : store_)
        if (!o->pendingDestroy_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

std::vector<Object*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto& o : store_)
        if (!o->pendingDestroy_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    return out;
}

void Scene::markDestroy(Object* o) {
    if (o->pendingDestroy_) return;
    // Only the top object is listed; its descendants are marked below and go with it.
    doomedObjects_.push_back(o);
    // Mark the subtree now so lookups and messages skip it for the rest of the frame.
    auto mark = [](auto&& self, Object* x) -> void {
        x->pendingDestroy_ = true;
        for (Object* c : x->children_) self(self, c);
    };
    mark(mark, o);
}

void Scene::markDestroy(Component* c) {
    // A component of an object already on its way out goes with the object.
    if (c->pendingDestroy_ || c->object_->pendingDestroy_) return;
    doomedComponents_.push_back(c);
}

// onDisable() comes before onDestroy(), and a component that never woke gets neither. The id is
// released after both hooks have run.
void Scene::destroyComponentNow(Component* c) {
    if (c->activeAndEnabled_) {
        c->activeAndEnabled_ = false;
        c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
    c->pendingDestroy_ = true;
    if (Engine::exists()) {
        if (c->liveSequences_) Engine::current().stopSequences(c);
    }
    detail::slots().release(c->id_);
    unlist(c);
}

// Two full passes mean that onDisable() has run across the subtree before the first onDestroy().
void Scene::destroyNow(Object* o) {
    // Disable hooks parent first, then destroy hooks parent first, then free.
    auto disable = [&](auto&& self, Object* x) -> void {
        if (x->activeInHierarchy_) {
            x->activeInHierarchy_ = false;
            for (size_t i = 0; i < x->comps_.size(); ++i) {
                Component* c = x->comps_[i].get();
                if (c->activeAndEnabled_) {
                    c->activeAndEnabled_ = false;
                    c->onDisable();
                }
            }
        }
        for (size_t i = 0; i < x->children_.size(); ++i) self(self, x->children_[i]);
    };
    disable(disable, o);
    auto destroyHooks = [&](auto&& self, Object* x) -> void {
        for (size_t i = 0; i < x->comps_.size(); ++i) {
            Component* c = x->comps_[i].get();
            if (c->awoken_ && !c->pendingDestroy_) {
                // Set before the hook, so onDestroy() is not entered a second time for this
                // component.
                c->pendingDestroy_ = true;
                c->onDestroy();
            }
            c->pendingDestroy_ = true;
        }
        for (size_t i = 0; i < x->children_.size(); ++i) self(self, x->children_[i]);
    };
    destroyHooks(destroyHooks, o);
    if (o->parent_ && !o->parent_->detached_) {
        std::erase(o->parent_->children_, o);
    } else if (!o->parent_) {
        // Roots are removed in one sweep by the flush, which recognises them by detached_.
        rootsDirty_ = true;
    }
    o->parent_ = nullptr;
    releaseTree(o);
}

// Frees no memory: it releases ids, empties list slots and sets detached_, by which the flush
// finds what to delete.
void Scene::releaseTree(Object* o) {
    for (Object* c : o->children_) {
        c->detached_ = true;
        releaseTree(c);
    }
    o->detached_ = true;
    for (auto& c : o->comps_) {
        if (Engine::exists() && c->liveSequences_) Engine::current().stopSequences(c.get());
        detail::slots().release(c->id_);
        unlist(c.get());
    }
    detail::slots().release(o->id_);
}

void Scene::flushDestroyed() {
    // Hooks may doom more; loop until quiet.
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        auto comps = std::move(doomedComponents_);
        doomedComponents_.clear();
        for (Component* c : comps) {
            if (c->object_->detached_) continue;
            destroyComponentNow(c);
            auto& list = c->object_->comps_;
            std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // The list is moved out before the walk, because hooks may add to doomedObjects_ while it
        // runs.
        auto objs = std::move(doomedObjects_);
        doomedObjects_.clear();
        for (Object* o : objs)
            if (!o->detached_) destroyNow(o);
        if (rootsDirty_) {
            std::erase_if(roots_, [](Object* x) { return x->detached_; });
            rootsDirty_ = false;
        }
        // Free the memory of every detached object in one pass over the store.
        size_t w = 0;
        // Survivors slide down over the gaps in order. With A, B, C and B detached, C moves to
        // index 1, its storeIndex_ becomes 1 and the store shrinks to 2.
        for (size_t r = 0; r < store_.size(); ++r) {
            if (store_[r]->detached_) {
                store_[r].reset();
                continue;
            }
            if (w != r) store_[w] = std::move(store_[r]);
            store_[w]->storeIndex_ = w;
            ++w;
        }
        store_.resize(w);
    }
    // Closing the gaps shifts entries, so a flush must not run inside a walk over these lists; the
    // stored positions are renumbered to match.
    if (scriptsDirty_) {
        std::erase(scripts_, nullptr);
        for (size_t i = 0; i < scripts_.size(); ++i) scripts_[i]->scriptIndex_ = int32_t(i);
        for (size_t h = 0; h < size_t(FrameHook::Count); ++h) {
            auto& list = hookLists_[h];
            std::erase(list, nullptr);
            for (size_t i = 0; i < list.size(); ++i) list[i]->hookIndex_[h] = int32_t(i);
        }
        scriptsDirty_ = false;
    }
}

// Objects created by hooks during the flush can survive this call, so unloadActive() repeats it.
void Scene::destroyAll() {
    for (Object* r : std::vector<Object*>(roots_)) markDestroy(r);
    flushDestroyed();
}

void Scene::setApplicationPaused(bool paused) {
    for (size_t i = 0; i < scripts_.size(); ++i) {
        Component* c = scripts_[i];
        // A slot can be null between an unlist() and the next flush.
        if (c && c->activeAndEnabled_) c->onApplicationPause(paused);
    }
}

// ---- SceneManager --------------------------------------------------------------------------

void SceneManager::registerScene(std::string name, int buildIndex, Builder builder) {
    std::erase_if(entries_, [&](const Entry& e) { return e.name == name; });
    entries_.push_back({std::move(name), buildIndex, std::move(builder)});
    // Changing entries_ can move its elements, and both pointers lead into it, so an outstanding
    // request is dropped.
    pending_ = nullptr;
    asyncEntry_ = nullptr;
}

bool SceneManager::hasScene(std::string_view name) const { return findEntry(name) != nullptr; }

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.name);
    return out;
}

int SceneManager::sceneCountInBuild() const {
    int n = 0;
    for (auto& e : entries_)
        if (e.buildIndex >= 0) ++n;
    return n;
}

const SceneManager::Entry* SceneManager::findEntry(std::string_view name) const {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const SceneManager::Entry* SceneManager::findEntry(int buildIndex) const {
    // A negative index keeps a scene out of number lookups and out of sceneCountInBuild(); it can
    // still be loaded by name.
    for (auto& e : entries_)
        if (buildIndex >= 0 && e.buildIndex == buildIndex) return &e;
    return nullptr;
}

std::string SceneManager::nameOf(int buildIndex) const {
    const Entry* e = findEntry(buildIndex);
    return e ? e->name : std::string();
}

// Only records the request, so the caller finishes in the old scene. The latest call wins, and an
// unknown name also clears an earlier request.
bool SceneManager::loadScene(std::string_view name) {
    pending_ = findEntry(name);
    if (!pending_) log("No scene named " + std::string(name) + " is registered");
    return pending_ != nullptr;
}

bool SceneManager::loadScene(int buildIndex) {
    pending_ = findEntry(buildIndex);
    if (!pending_) log("No scene with build index " + std::to_string(buildIndex) + " is registered");
    return pending_ != nullptr;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    asyncEntry_ = findEntry(name);
    if (!asyncEntry_) {
        log("No scene named " + std::string(name) + " is registered");
        return nullptr;
    }
    async_ = std::make_shared<AsyncLoad>();
    return async_;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    asyncEntry_ = findEntry(buildIndex);
    if (!asyncEntry_) {
        log("No scene with build index " + std::to_string(buildIndex) + " is registered");
        return nullptr;
    }
    async_ = std::make_shared<AsyncLoad>();
    return async_;
}

void SceneManager::advanceAsync() {
    if (!async_ || !asyncEntry_) return;
    // Loading itself is instant; progress climbs over a few frames and holds at 0.9 until activation.
    async_->progress = std::min(0.9f, async_->progress + 0.15f);
    // A load that is already pending goes first; this one is offered again on the next call.
    if (async_->progress >= 0.9f && async_->allowSceneActivation && !pending_) pending_ = asyncEntry_;
}

bool SceneManager::applyPendingLoad() {
    if (!pending_) return false;
    if (Engine::exists()) Engine::current().sceneUnloading();
    // A copy is used because the builder or a hook may register scenes and so move the entries.
    const Entry e = *pending_;
    // Cleared before activation, so a load requested by the new scene's hooks stays queued for the
    // next call.
    pending_ = nullptr;
    // Matched by name, so a direct load of the same scene also completes the waiting handle.
    bool wasAsync = asyncEntry_ && asyncEntry_->name == e.name && async_;
    activate(e);
    if (Engine::exists()) Engine::current().sceneLoaded();
    if (wasAsync) {
        async_->progress = 1.0f;
        async_->isDone = true;
        async_.reset();
        asyncEntry_ = nullptr;
    }
    return true;
}

void SceneManager::unloadActive() {
    if (!active_) return;
    // Destroy hooks may create objects; those go too, while the scene is still the active one.
    for (int round = 0; round < 8 && !active_->rootObjects().empty(); ++round) active_->destroyAll();
    if (!active_->rootObjects().empty())
        log("Scene " + active_->name() + " kept creating objects while it was unloaded; dropping them");
    active_.reset();
}

void SceneManager::activate(const Entry& e) {
    unloadActive();
    active_ = std::make_unique<Scene>(e.name, e.buildIndex);
    // Holds hooks back while the builder runs, so awake() first runs with the whole scene in
    // place.
    active_->building_ = true;
    if (e.builder) e.builder(*active_);
    active_->runCreationHooks();
}

SceneManager& scenes() { return Engine::current().sceneManager(); }
// Without an engine this gives null, and createObject() and instantiate() called with no parent
// then return null too.
Scene* activeScene() { return Engine::exists() ? Engine::current().sceneManager().activeScene() : nullptr; }

} // namespace eng
