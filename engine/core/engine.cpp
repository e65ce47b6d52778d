/*
 * Advances the game one frame at a time and owns what the steps of a frame share: the clock, the
 * ordered systems, timed sequences, delayed calls and deferred destroys. frame() moves the clock
 * first, and later steps compare their due times with it. Callbacks may add sequences, invokes or
 * systems while those lists are being walked, so additions wait for the walk to end or lie beyond
 * its fixed count, and stopped sequences and invokes are marked first and swept afterwards. The
 * Time functions read the same clock through Engine::current().
 */
#include "engine/core/engine.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>

namespace eng {

namespace {
Engine* g_engine = nullptr;
// Slack in seconds for times built up by repeated addition: a timer due at 0.5 still fires in a
// frame whose clock reads 0.4999999 instead of one frame later.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

// Record of one started coroutine. After it ends it stays listed, marked cancelled, until the next
// resume pass recycles it. Nothing destroys the coroutine frame automatically, so call
// destroyFrame() before dropping a record.
struct Engine::Sequence {
    uint32_t id = 0;
    Ref<Component> owner;
    std::string name;
    std::coroutine_handle<Co::promise_type> root;
    // The coroutine to resume next, set at each wait; it differs from root when a nested coroutine
    // is the one waiting. Completion and destruction go by root.
    std::coroutine_handle<> leaf;
    detail::WaitKind kind = detail::WaitKind::Frame;
    double wakeAt = 0;
    uint64_t wakeFrame = 0;
    std::function<bool()> until;
    bool cancelled = false;
    // True while the coroutine is on the call stack. Its frame must not be destroyed then, so a
    // stop just marks it and the code that resumed it cleans up.
    bool inResume = false;
    // True while this record accounts for one in the owner's liveSequences_, so the count is given
    // back once, whichever path ends the sequence.
    bool counted = false;

    void destroyFrame() {
        if (root) root.destroy();
        root = {};
        leaf = {};
    }
};

namespace detail {
namespace {
constexpr std::size_t kFrameClass = 64, kFrameClasses = 32; // frames of up to 2 KB are pooled
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[kFrameClasses] = {};
} // namespace

// Rounds the size up to a 64-byte class and reuses a free block of that class: 100 bytes gives
// class 2, a 128-byte block. Class 31 (1984 bytes) is the largest pooled one.
void* allocateFrame(std::size_t bytes) {
    const std::size_t c = (bytes + kFrameClass - 1) / kFrameClass;
    if (c >= kFrameClasses) return ::operator new(bytes);
    if (FreeFrame* f = t_freeFrames[c]) {
        t_freeFrames[c] = f->next;
        return f;
    }
    return ::operator new(c * kFrameClass);
}

// `bytes` must be the size given to allocateFrame, since the class is worked out again from it.
void freeFrame(void* frame, std::size_t bytes) noexcept {
    const std::size_t c = (bytes + kFrameClass - 1) / kFrameClass;
    if (c >= kFrameClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_freeFrames[c];
    t_freeFrames[c] = f;
}
} // namespace detail

Engine::Engine() {
    assert(!g_engine && "one engine at a time");
    g_engine = this;
    Input::reset();
    spareSequences_.reserve(64);
    // A couple of frames of every pooled size, so the first sequence of each kind (a HUD delay,
    // a banner on its way in) allocates nothing either.
    for (std::size_t c = 1; c < detail::kFrameClasses; ++c) {
        int spare = 0;
        for (const detail::FreeFrame* f = detail::t_freeFrames[c]; f && spare < 2; f = f->next) ++spare;
        for (; spare < 2; ++spare) detail::freeFrame(::operator new(c * detail::kFrameClass), c * detail::kFrameClass);
    }
}

// The scene goes first, while systems and sequences still exist. g_engine is cleared last, so
// destructors run from this body can still call current().
Engine::~Engine() {
    scenes_.unloadActive();
    for (auto* list : {&sequences_, &newSequences_})
        for (auto& s : *list) s->destroyFrame();
    sequences_.clear();
    newSequences_.clear();
    systems_.clear();
    newSystems_.clear();
    retiredSystems_.clear();
    g_engine = nullptr;
}

Engine& Engine::current() {
    assert(g_engine && "no engine");
    return *g_engine;
}
bool Engine::exists() { return g_engine != nullptr; }

void Engine::post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

// For a type already present, `order` is ignored. The old object is retired, not deleted, because
// a caller may still hold a reference from system() or be running inside it.
void Engine::insertSystem(std::type_index type, SystemOrder order, std::unique_ptr<System> s) {
    if (systemIndex_.count(type)) {
        // A backend replacing one of its kind keeps the place; the old one stays until the end.
        for (auto* list : {&systems_, &newSystems_})
            for (SystemEntry& e : *list)
                if (e.type == type) std::swap(e.system, s);
        retiredSystems_.push_back(std::move(s));
        for (auto* list : {&systems_, &newSystems_})
            for (SystemEntry& e : *list)
                if (e.type == type) systemIndex_[type] = e.system.get();
        return;
    }
    systemIndex_[type] = s.get();
    newSystems_.push_back({order, type, std::move(s)});
    if (systemWalks_ == 0) placeNewSystems();
}

void Engine::placeNewSystems() {
    for (SystemEntry& e : newSystems_) {
        // upper_bound puts a system after those of equal order, so ties run in the order they were
        // placed.
        auto at = std::upper_bound(systems_.begin(), systems_.end(), e.order,
                                   [](SystemOrder o, const SystemEntry& x) { return o < x.order; });
        systems_.insert(at, std::move(e));
    }
    newSystems_.clear();
}

void Engine::runAppEvents() {
    {
        // Swapping under the lock and calling outside it lets a callback post again without
        // deadlock; what it posts runs next frame. Both vectors keep their capacity.
        std::lock_guard lock(postMutex_);
        postedRun_.swap(posted_);
    }
    for (auto& fn : postedRun_) fn();
    postedRun_.clear();
}

void Engine::frame(double realSeconds) {
    Clock& c = clock_;
    c.unscaledDeltaTime = float(realSeconds);
    // The step is capped before scaling, while unscaledTime takes the full length. A 1 s hitch at
    // timeScale 2 gives a deltaTime of about 0.667.
    c.deltaTime = float(std::min(realSeconds, double(c.maximumDeltaTime)) * c.timeScale);
    c.time += c.deltaTime;
    c.unscaledTime += realSeconds;
    ++c.frameCount;

    runAppEvents();
    Input::beginFrame(c.unscaledDeltaTime);
    scenes_.advanceAsync();
    eachSystem([](System& s) { s.beginFrame(); });

    Scene* scene = scenes_.activeScene();
    if (scene) scene->runPendingStarts();

    // Spends scaled time in whole fixed steps and carries the rest over. With a 0.02 step and an
    // empty accumulator, a 0.05 frame runs two steps and leaves 0.01. At timeScale 0 nothing is
    // added.
    c.fixedAccumulator += c.deltaTime;
    while (c.fixedDeltaTime > 0 && c.fixedAccumulator + kTimeEpsilon >= c.fixedDeltaTime) {
        c.fixedAccumulator -= c.fixedDeltaTime;
        fixedStep();
    }
    eachSystem([](System& s) { s.afterFixedSteps(); });

    if (scene) walk(*scene, FrameHook::Update, &Component::update);
    eachSystem([](System& s) { s.afterUpdate(); });

    // Both run after update on this frame's time, so an invoke added in update with zero delay is
    // called in the same frame, before late update.
    resumeSequences();
    runInvokes();

    if (scene) walk(*scene, FrameHook::LateUpdate, &Component::lateUpdate);
    eachSystem([](System& s) { s.render(); });

    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_)
            if (c.time + kTimeEpsilon >= d.due) {
                if (Object* o = d.obj.get()) destroy(o);
                d.obj.reset();
            }
        std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.obj; });
    }
    if (scene) scene->flushDestroyed();
    for (auto& h : endHooks_) h();
    eachSystem([](System& s) { s.endOfFrame(); });
    scenes_.applyPendingLoad();
}

void Engine::walk(Scene& scene, FrameHook hook, void (Component::*fn)()) {
    // By index: a hook may add components, which join the list (and this walk) at its end.
    auto& list = scene.hookLists_[size_t(hook)];
    for (size_t i = 0; i < list.size(); ++i) {
        Component* comp = list[i];
        if (comp && comp->activeAndEnabled_ && comp->started_) (comp->*fn)();
    }
}

void Engine::fixedStep() {
    Clock& c = clock_;
    c.inFixedStep = true;
    if (Scene* scene = scenes_.activeScene()) walk(*scene, FrameHook::FixedUpdate, &Component::fixedUpdate);
    eachSystem([&](System& s) { s.fixedStep(c.fixedDeltaTime); });
    c.inFixedStep = false;
}

void Engine::run(double seconds, double step) {
    // Rounds to the nearest whole count, so a quotient such as 59.9999 still gives 60 frames.
    int frames = int(seconds / step + 0.5);
    for (int i = 0; i < frames; ++i) frame(step);
}

// Applies the request at once instead of at the end of frame(). Call it between frames, because
// frame() keeps using the scene pointer it read near its start.
bool Engine::loadSceneNow(std::string_view name) {
    if (!scenes_.loadScene(name)) return false;
    return scenes_.applyPendingLoad();
}

bool Engine::loadSceneNow(int buildIndex) {
    if (!scenes_.loadScene(buildIndex)) return false;
    return scenes_.applyPendingLoad();
}

void Engine::sceneUnloading() {
    if (Scene* s = scenes_.activeScene())
        eachSystem([&](System& sys) { sys.sceneUnloading(*s); });
}

void Engine::sceneLoaded() {
    clock_.levelLoadTime = clock_.time;
    keepLogRoom(); // a line logged in the scene's frames takes a string kept now
    // A system may bring another one into being here (the ad overlay its UI): it joins after the walk.
    if (Scene* s = scenes_.activeScene())
        eachSystem([&](System& sys) { sys.sceneLoaded(*s); });
    for (auto& h : sceneHooks_) h();
}

void Engine::setApplicationPaused(bool paused) {
    appPaused_ = paused;
    if (Scene* s = scenes_.activeScene()) s->setApplicationPaused(paused);
}

void Engine::addStateSection(std::string name, std::function<nlohmann::json()> fn) {
    std::erase_if(stateSections_, [&](auto& p) { return p.first == name; });
    stateSections_.emplace_back(std::move(name), std::move(fn));
}

nlohmann::json Engine::dumpState() {
    nlohmann::json j;
    j["scene"] = scenes_.activeSceneName();
    j["buildIndex"] = scenes_.activeBuildIndex();
    j["timeScale"] = clock_.timeScale;
    j["frameCount"] = clock_.frameCount;
    for (auto& [name, fn] : stateSections_) j[name] = fn();
    eachSystem([&](System& s) { s.dumpState(j); });
    return j;
}

// ---- timed sequences ------------------------------------------------------------------------

CoHandle Engine::startSequence(Component* owner, Co co, std::string_view name) {
    std::unique_ptr<Sequence> seq;
    if (spareSequences_.empty()) {
        seq = std::make_unique<Sequence>();
    } else {
        seq = std::move(spareSequences_.back());
        spareSequences_.pop_back();
        seq->kind = detail::WaitKind::Frame;
        seq->wakeAt = 0;
        seq->wakeFrame = 0;
        seq->until = nullptr;
        seq->cancelled = seq->inResume = seq->counted = false;
    }
    Sequence* s = seq.get();
    s->id = ++nextSequenceId_;
    s->owner = Ref<Component>(owner);
    s->name.assign(name);
    s->root = co.release();
    s->leaf = s->root;
    // Listed before it runs, so its first segment can stop it or switch its object off.
    s->counted = true;
    ++owner->liveSequences_;
    (resuming_ ? newSequences_ : sequences_).push_back(std::move(seq));
    // The sequence runs at once up to its first wait, as a call would.
    Sequence* prev = running_;
    // A sequence may start another from its own code, so the outer one is restored afterwards for
    // its next wait.
    running_ = s;
    s->inResume = true;
    s->leaf.resume();
    s->inResume = false;
    running_ = prev;
    if (s->cancelled || s->root.done()) {
        s->cancelled = true; // removed (and uncounted) at the next resume pass
        s->destroyFrame();
    }
    return CoHandle{s->id};
}

// Called when the running sequence reaches a wait; records what to resume and when. Each wait
// lasts at least until the next frame: a zero-second wait begun in frame 10 resumes in frame 11 at
// the earliest.
void detail::suspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> until) {
    Engine& e = Engine::current();
    Engine::Sequence* s = e.running_;
    if (!s) {
        log("A timed sequence waited outside the engine's scheduler; it will not resume");
        return;
    }
    s->leaf = h;
    s->kind = kind;
    s->until = std::move(until);
    s->wakeFrame = e.clock_.frameCount + 1;
    if (kind == WaitKind::Scaled) s->wakeAt = e.clock_.time + seconds;
    else if (kind == WaitKind::Real) s->wakeAt = e.clock_.unscaledTime + seconds;
}

void Engine::resumeSequences() {
    // While set, sequences started by resumed code go to newSequences_, so the list does not grow
    // during the walk.
    resuming_ = true;
    const Clock& c = clock_;
    for (size_t i = 0; i < sequences_.size(); ++i) {
        Sequence* s = sequences_[i].get();
        if (s->cancelled || !s->root) continue;
        if (!s->owner.get()) {
            s->cancelled = true;
            continue;
        }
        if (c.frameCount < s->wakeFrame) continue;
        bool due = false;
        switch (s->kind) {
        case detail::WaitKind::Frame: due = true; break;
        case detail::WaitKind::Scaled: due = c.time + kTimeEpsilon >= s->wakeAt; break;
        case detail::WaitKind::Real: due = c.unscaledTime + kTimeEpsilon >= s->wakeAt; break;
        case detail::WaitKind::Until: due = !s->until || s->until(); break;
        }
        if (!due) continue;
        running_ = s;
        s->inResume = true;
        s->leaf.resume();
        s->inResume = false;
        running_ = nullptr;
        if (s->root.done()) s->cancelled = true;
    }
    resuming_ = false;
    for (auto& n : newSequences_) sequences_.push_back(std::move(n));
    newSequences_.clear();
    std::erase_if(sequences_, [this](std::unique_ptr<Sequence>& s) {
        if (!s->cancelled) return false;
        s->destroyFrame();
        // stopSequences() has already given its count back; other endings do it here, if the owner
        // is still alive.
        if (s->counted)
            if (Component* o = s->owner.get()) --o->liveSequences_;
        s->owner = {};
        spareSequences_.push_back(std::move(s));
        return true;
    });
}

void Engine::stopSequence(CoHandle h) {
    for (auto* list : {&sequences_, &newSequences_})
        for (auto& s : *list)
            if (s->id == h.id && !s->cancelled) {
                s->cancelled = true;
                // A sequence that stops itself is still executing, so its frame is destroyed after
                // it suspends or returns.
                if (!s->inResume) s->destroyFrame();
            }
}

// An empty name stops all of the owner's sequences. Unlike stopSequence(), this lowers the owner's
// count at once and clears `counted`, so the sweep does not lower it again.
void Engine::stopSequences(Component* owner, std::string_view name) {
    Id oid = owner->handleId();
    for (auto* list : {&sequences_, &newSequences_})
        for (auto& s : *list) {
            if (s->cancelled || s->owner.rawId() != oid) continue;
            if (!name.empty() && s->name != name) continue;
            s->cancelled = true;
            if (!s->inResume) s->destroyFrame();
            if (s->counted) {
                --owner->liveSequences_;
                s->counted = false;
            }
        }
}

size_t Engine::runningSequences() const {
    size_t n = 0;
    for (auto* list : {&sequences_, &newSequences_})
        for (auto& s : *list)
            if (!s->cancelled) ++n;
    return n;
}

// ---- delayed calls ---------------------------------------------------------------------------

void Engine::addInvoke(Component* owner, std::string_view name, double delay, double repeat) {
    // Due on the scaled clock, so a timeScale of 0 holds it back; a negative delay counts as 0.
    invokes_.push_back({Ref<Component>(owner), std::string(name), clock_.time + std::max(0.0, delay), repeat});
}

void Engine::cancelInvokes(Component* owner, std::string_view name) {
    Id oid = owner->handleId();
    // Marks instead of erasing, because runInvokes() may be walking the vector by index.
    for (auto& i : invokes_)
        if (i.owner.rawId() == oid && (name.empty() || i.name == name)) i.cancelled = true;
}

bool Engine::isInvoking(const Component* owner, std::string_view name) const {
    Id oid = owner->handleId();
    for (auto& i : invokes_)
        if (!i.cancelled && i.owner.rawId() == oid && (name.empty() || i.name == name)) return true;
    return false;
}

void Engine::runInvokes() {
    // Fixing the count leaves invokes added during this pass for the next frame.
    size_t n = invokes_.size();
    for (size_t k = 0; k < n; ++k) {
        if (invokes_[k].cancelled) continue;
        Component* o = invokes_[k].owner.get();
        if (!o) {
            invokes_[k].cancelled = true;
            continue;
        }
        if (clock_.time + kTimeEpsilon < invokes_[k].due) continue;
        // Settled before the call, so the callee can cancel its own repeat. Adding to the old due
        // time keeps the rhythm: due 1.0, repeat 0.1 and a clock at 1.25 give one call per frame
        // until due passes the clock.
        if (invokes_[k].repeat > 0) invokes_[k].due += invokes_[k].repeat;
        else invokes_[k].cancelled = true;
        std::string name = invokes_[k].name; // the call may add invokes and move the vector
        o->call(name);
    }
    std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });
}

void Engine::destroyLater(Object* o, double delay) { delayedDestroys_.push_back({ObjRef(o), clock_.time + delay}); }

// ---- glue --------------------------------------------------------------------------------------

namespace detail {
void postToMainThread(std::function<void()> fn) {
    if (Engine::exists()) Engine::current().post(std::move(fn));
}
bool componentAlive(const Ref<Component>& r) { return r.get() != nullptr; }
} // namespace detail

// ---- Time ------------------------------------------------------------------------------------------

namespace Time {
static Engine::Clock& clk() { return Engine::current().clock(); }
float deltaTime() {
    if (!Engine::exists()) return 0.0f;
    // Inside a fixed step the fixed length is reported, or 0 while timeScale is 0, which matters
    // when fixedStep() is called directly.
    return clk().inFixedStep ? clk().fixedDeltaTime * (clk().timeScale > 0 ? 1.0f : 0.0f) : clk().deltaTime;
}
float unscaledDeltaTime() { return Engine::exists() ? clk().unscaledDeltaTime : 0.0f; }
float timeScale() { return Engine::exists() ? clk().timeScale : 1.0f; }
void setTimeScale(float s) { clk().timeScale = std::max(0.0f, s); }
double time() { return Engine::exists() ? clk().time : 0.0; }
double unscaledTime() { return Engine::exists() ? clk().unscaledTime : 0.0; }
float timeSinceLevelLoad() { return Engine::exists() ? float(clk().time - clk().levelLoadTime) : 0.0f; }
uint64_t frameCount() { return Engine::exists() ? clk().frameCount : 0; }
float fixedDeltaTime() { return Engine::exists() ? clk().fixedDeltaTime : 0.02f; }
void setFixedDeltaTime(float s) {
    if (s > 0) clk().fixedDeltaTime = s;
}
bool inFixedStep() { return Engine::exists() && clk().inFixedStep; }
} // namespace Time

} // namespace eng
