#pragma once
// Scenes own their objects; the scene manager builds them by name or build index.
#include "engine/core/object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    Object* createObject(std::string name, Object* parent = nullptr);
    Object* instantiate(const Object* tmpl, Object* parent);
    const std::vector<Object*>& rootObjects() const { return roots_; }
    /// An object by its "/"-separated path from a root; `includeInactive` also finds switched-off ones.
    Object* find(std::string_view path, bool includeInactive = true) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    size_t objectCount() const { return store_.size(); }

    template <class T>
    T* findObjectOfType() const {
        for (auto* c : scripts_)
            if (c && !c->pendingDestroy_ && c->object_->activeInHierarchy())
                if (auto t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto* c : scripts_)
            if (c && !c->pendingDestroy_ && c->object_->activeInHierarchy())
                if (auto t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    /// Every component, in creation order (entries may be null until the end of the frame).
    const std::vector<Component*>& components() const { return scripts_; }
    /// The components whose type has `hook`, in creation order (entries may be null until the end of the frame).
    const std::vector<Component*>& componentsWith(FrameHook hook) const { return hookLists_[size_t(hook)]; }

    /// While true (during a scene's builder), creation and enable hooks are held back.
    bool building() const { return building_; }

    // Engine-side lifecycle; the engine calls these.
    void runCreationHooks();
    void runPendingStarts();
    void markDestroy(Object* o);
    void markDestroy(Component* c);
    void flushDestroyed();
    void destroyAll();
    void setApplicationPaused(bool paused);

private:
    friend class Object;
    friend class Component;
    friend class Engine;
    friend class SceneManager;
    void registerComponent(Component* c);
    void unlist(Component* c);
    void wake(Component* c);
    void activateHooks(Object* o);
    void destroyNow(Object* o);
    void destroyComponentNow(Component* c);
    void releaseTree(Object* o);

    std::string name_;
    int buildIndex_;
    bool building_ = false;
    std::vector<std::unique_ptr<Object>> store_;
    std::vector<Object*> roots_;
    std::vector<Component*> scripts_;
    std::vector<Component*> hookLists_[size_t(FrameHook::Count)];
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Object*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    bool rootsDirty_ = false;
    bool scriptsDirty_ = false;
};

/// Progress of an asynchronous scene load. Activation waits while `allowSceneActivation` is false.
struct AsyncLoad {
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    void registerScene(std::string name, int buildIndex, Builder builder);
    bool hasScene(std::string_view name) const;
    /// Every registered scene's name, in registration order.
    std::vector<std::string> sceneNames() const;
    int sceneCountInBuild() const;

    /// Replaces the active scene at the end of this frame. False when no such scene is registered.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);

    Scene* activeScene() const { return active_.get(); }
    std::string activeSceneName() const { return active_ ? active_->name() : std::string(); }
    int activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
    /// Name of a registered scene by build index, empty when none.
    std::string nameOf(int buildIndex) const;

    // Engine side.
    /// Applies a requested load; returns true when the active scene changed.
    bool applyPendingLoad();
    void advanceAsync();
    void unloadActive();

private:
    struct Entry {
        std::string name;
        int buildIndex;
        Builder builder;
    };
    const Entry* findEntry(std::string_view name) const;
    const Entry* findEntry(int buildIndex) const;
    void activate(const Entry& e);

    std::vector<Entry> entries_;
    std::unique_ptr<Scene> active_;
    const Entry* pending_ = nullptr;
    const Entry* asyncEntry_ = nullptr;
    std::shared_ptr<AsyncLoad> async_;
};

SceneManager& scenes();
Scene* activeScene();

template <class T>
T* findObjectOfType() {
    Scene* s = activeScene();
    return s ? s->findObjectOfType<T>() : nullptr;
}
template <class T>
std::vector<T*> findObjectsOfType() {
    Scene* s = activeScene();
    return s ? s->findObjectsOfType<T>() : std::vector<T*>{};
}

/// The cached-singleton pattern of scene components: `instance()` looks the component up in
/// the active scene on first use and again once the cached one is gone.
template <class T>
T* cachedInstance(Ref<T>& cache) {
    if (T* t = cache.get()) return t;
    T* t = findObjectOfType<T>();
    cache = Ref<T>(t);
    return t;
}

} // namespace eng
