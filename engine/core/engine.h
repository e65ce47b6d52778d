#pragma once
// The frame loop: app events -> input -> fixed steps -> update -> timed sequences and delayed
// calls -> late update -> render -> deferred destroys -> end of frame -> a requested scene load.
#include "engine/core/coroutine.h"
#include "engine/core/events.h"
#include "engine/core/scene.h"
#include "engine/core/system_order.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

/// A subsystem that plugs into the frame (physics, rendering, audio, the settings store). Each
/// concrete system names its place in the frame: `static constexpr SystemOrder order = ...;`.
class System {
public:
    virtual ~System() = default;
    virtual void beginFrame() {}
    virtual void fixedStep(float /*dt*/) {}
    virtual void afterFixedSteps() {}
    virtual void afterUpdate() {}
    virtual void render() {}
    virtual void endOfFrame() {}
    virtual void sceneUnloading(Scene&) {}
    virtual void sceneLoaded(Scene&) {}
    /// Adds this system's part of the headless state dump.
    virtual void dumpState(nlohmann::json&) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this process (or test). Exactly one exists at a time.
    static Engine& current();
    static bool exists();

    SceneManager& sceneManager() { return scenes_; }

    /// Runs one frame of `realSeconds` of wall-clock (or fixed headless) time.
    void frame(double realSeconds);
    /// One fixed step: the components' fixed updates, then every system's. A frame runs as many
    /// as its time holds; benchmarks time one alone.
    void fixedStep();
    /// Runs frames of `step` seconds until `seconds` have passed.
    void run(double seconds, double step = 1.0 / 60.0);
    /// Loads a scene now, outside the frame (start-up and tests).
    bool loadSceneNow(std::string_view name);
    bool loadSceneNow(int buildIndex);

    /// Sends the application pause (true) or resume (false) event to every active component.
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return appPaused_; }

    template <class S>
    S& system() {
        if (S* s = findSystem<S>()) return *s;
        return addSystem(std::make_unique<S>());
    }
    template <class S>
    S* findSystem() {
        auto it = systemIndex_.find(std::type_index(typeid(S)));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(it->second);
    }
    /// Registers a system built elsewhere (a backend chosen at start-up), in its place in the frame.
    template <class S>
    S& addSystem(std::unique_ptr<S> s) {
        static_assert(std::is_same_v<std::remove_cv_t<decltype(S::order)>, SystemOrder>, "a system names its SystemOrder");
        S& ref = *s;
        insertSystem(std::type_index(typeid(S)), S::order, std::move(s));
        return ref;
    }

    /// Called at the end of every frame after deferred destroys (the settings store commits here).
    void addEndOfFrameHook(std::function<void()> fn) { endHooks_.push_back(std::move(fn)); }
    /// Called after a scene was replaced (buffered analytics are written here).
    void addSceneChangeHook(std::function<void()> fn) { sceneHooks_.push_back(std::move(fn)); }
    /// Adds a named section to the state dump.
    void addStateSection(std::string name, std::function<nlohmann::json()> fn);
    nlohmann::json dumpState();

    /// Queues `fn` to run on the main thread at the start of the next frame (thread-safe).
    void post(std::function<void()> fn);

    // Timed sequences and delayed calls (Component forwards here).
    CoHandle startSequence(Component* owner, Co co, std::string_view name);
    void stopSequence(CoHandle h);
    void stopSequences(Component* owner, std::string_view name = {});
    size_t runningSequences() const;
    void addInvoke(Component* owner, std::string_view name, double delay, double repeat);
    void cancelInvokes(Component* owner, std::string_view name = {});
    bool isInvoking(const Component* owner, std::string_view name) const;
    void destroyLater(Object* o, double delay);

    // Time bookkeeping (read through eng::Time).
    struct Clock {
        float timeScale = 1.0f;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        double time = 0.0;
        double unscaledTime = 0.0;
        double levelLoadTime = 0.0;
        uint64_t frameCount = 0;
        float fixedDeltaTime = 1.0f / 50.0f;
        bool inFixedStep = false;
        double fixedAccumulator = 0.0;
        float maximumDeltaTime = 1.0f / 3.0f;
    };
    Clock& clock() { return clock_; }

private:
    friend void detail::suspendCurrent(std::coroutine_handle<>, detail::WaitKind, double, std::function<bool()>);
    struct Sequence;
    struct Invoke {
        Ref<Component> owner;
        std::string name;
        double due;
        double repeat;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        ObjRef obj;
        double due;
    };
    void walk(Scene& scene, FrameHook hook, void (Component::*fn)());
    void resumeSequences();
    void runInvokes();
    friend class SceneManager;
    void sceneUnloading();
    void sceneLoaded();
    void runAppEvents();
    void insertSystem(std::type_index type, SystemOrder order, std::unique_ptr<System> s);

    SceneManager scenes_;
    Clock clock_;
    struct SystemEntry {
        SystemOrder order;
        std::type_index type;
        std::unique_ptr<System> system;
    };
    /// Calls `f` on every system in order. A system made meanwhile joins when the walk is over,
    /// so a walk never sees the list move under it.
    template <class F>
    void eachSystem(F&& f) {
        ++systemWalks_;
        for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i].system);
        if (--systemWalks_ == 0 && !newSystems_.empty()) placeNewSystems();
    }
    void placeNewSystems();
    std::vector<SystemEntry> systems_;    // sorted by SystemOrder
    std::vector<SystemEntry> newSystems_; // made during a walk
    std::vector<std::unique_ptr<System>> retiredSystems_; // replaced by another of their kind
    int systemWalks_ = 0;
    std::unordered_map<std::type_index, System*> systemIndex_;
    std::vector<std::function<void()>> endHooks_;
    std::vector<std::function<void()>> sceneHooks_;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> stateSections_;

    std::vector<std::unique_ptr<Sequence>> sequences_;
    std::vector<std::unique_ptr<Sequence>> newSequences_;
    std::vector<std::unique_ptr<Sequence>> spareSequences_; // ended ones, for the next to start
    Sequence* running_ = nullptr;
    bool resuming_ = false;
    uint32_t nextSequenceId_ = 0;
    std::vector<Invoke> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> postedRun_;
    bool appPaused_ = false;
};

} // namespace eng
