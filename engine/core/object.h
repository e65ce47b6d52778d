#pragma once
// Scene objects: a name, tag, layer, activation, a place in the hierarchy, a transform and components.
#include "engine/core/component.h"
#include "engine/core/math.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Transform {
public:
    explicit Transform(Object* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object* object() const { return owner_; }

    const glm::vec3& localPosition() const { return lpos_; }
    const glm::quat& localRotation() const { return lrot_; }
    const glm::vec3& localScale() const { return lscale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const { return math::eulerAngles(lrot_); }
    void setLocalEulerAngles(const glm::vec3& deg) { setLocalRotation(math::euler(deg)); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const glm::vec3& deg) { setRotation(math::euler(deg)); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void setForward(const glm::vec3& f) { setRotation(math::lookRotation(f)); }

    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void lookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0}) { lookAt(target.position(), worldUp); }
    void translate(const glm::vec3& d, bool worldSpace = false);
    void rotate(const glm::vec3& eulerDeg, bool worldSpace = false);

    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    glm::mat4 localToWorld() const;

    /// Bumped on every change of this transform or an ancestor; lets systems skip unchanged poses.
    uint64_t version() const;

    /// A watched transform is queued (once until taken) whenever it or an ancestor changes, so a
    /// system with many mostly still objects (physics) looks only at the ones that moved.
    void setWatched(bool on);
    /// Moves the watched transforms changed since the last call into `out` (cleared first). The
    /// one consumer must read each one's pose (which refreshes it) so its next change is queued.
    static void takeChanged(std::vector<Ref<Object>>& out);
    /// Changed transforms a frame holds without its lists growing (callers of takeChanged
    /// reserve as much).
    static constexpr std::size_t kChangedRoom = 2048;

private:
    friend class Object;
    friend class Scene;
    void markDirty();
    void refresh() const;
    const Transform* parentTransform() const;

    Object* owner_;
    glm::vec3 lpos_{0.0f};
    glm::quat lrot_{1, 0, 0, 0};
    glm::vec3 lscale_{1.0f};
    mutable bool dirty_ = true;
    mutable glm::vec3 wpos_{0.0f};
    mutable glm::quat wrot_{1, 0, 0, 0};
    mutable glm::vec3 wscale_{1.0f};
    mutable uint64_t version_ = 0;
    bool watched_ = false;
    bool queued_ = false;
};

class Object : public Identified {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0; // 0..31
    Transform transform{this};

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    bool compareTag(std::string_view t) const { return tag == t; }

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    void setParent(Object* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    /// A descendant by a "/"-separated path of names, inactive ones included.
    Object* find(std::string_view path) const;
    /// "Root/Child/Grandchild".
    std::string path() const;
    Scene* scene() const { return scene_; }
    bool destroyed() const { return pendingDestroy_; }

    template <class T, class... A>
    T* addComponent(A&&... args);

    template <class T>
    T* getComponent() const {
        for (auto& c : comps_)
            if (!c->pendingDestroy_)
                if (auto t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : comps_)
            if (!c->pendingDestroy_)
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then its descendants depth first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto t = getComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    /// The same, appended to `out` (which keeps its room from call to call).
    template <class T>
    void collectComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        collectInChildren<T>(out, includeInactive);
    }
    /// This object first, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return comps_; }

    /// Calls the named operation on every component of this object that has it.
    /// Returns whether one received it; with `requireReceiver` a miss writes a log line.
    bool sendMessage(std::string_view name, const Value& arg = {}, bool requireReceiver = true);
    /// The same for this object and all its descendants.
    bool broadcastMessage(std::string_view name, const Value& arg = {}, bool requireReceiver = true);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    explicit Object(Scene* scene) : scene_(scene) {}
    Component* attach(std::unique_ptr<Component> c);
    void propagateActive(bool on);
    bool deliver(std::string_view name, const Value& arg, bool broadcast);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : comps_)
            if (!c->pendingDestroy_)
                if (auto t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> comps_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool detached_ = false;
    size_t storeIndex_ = 0; // position in the scene's object store
};

template <class T, class... A>
T* Object::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from eng::Behaviour<T>");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    c->frameHooks_ = detail::frameHooksOf<T>(); // T is the exact type here, so its hooks are known
    return static_cast<T*>(attach(std::move(c)));
}

template <class T>
T* Component::getComponent() const {
    return object_ ? object_->getComponent<T>() : nullptr;
}

// The scene-level lookups every `instance` property uses.
Object* createObject(std::string name, Object* parent = nullptr);
/// A deep copy of `tmpl` (components and children) under `parent`; handles that pointed into
/// the template's subtree point into the copy.
Object* instantiate(const Object* tmpl, Object* parent = nullptr);
Object* instantiate(const Object* tmpl, const glm::vec3& position, const glm::quat& rotation, Object* parent = nullptr);
void destroy(Object* obj);
void destroy(Object* obj, float delaySeconds);
void destroy(Component* c);

} // namespace eng
