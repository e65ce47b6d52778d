#pragma once
// Generational handles: scene objects and components are owned by their scene; everyone
// else holds a Ref, which reads empty once its target is destroyed.
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace eng {

class Object;
class Component;

struct Id {
    uint32_t index = 0;
    uint32_t gen = 0; // 0 never names a live target
    bool operator==(const Id&) const = default;
    uint64_t key() const { return (uint64_t(index) << 32) | gen; }
};

namespace detail {
struct Slot {
    void* ptr = nullptr;
    uint32_t gen = 1;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never handed out
    std::vector<uint32_t> freeList;
    Id acquire(void* p);
    void release(Id id);
    void* lookup(Id id) const {
        if (id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.gen == id.gen ? s.ptr : nullptr;
    }
};
SlotTable& slots();

// While a subtree is being copied, handles copied inside it are redirected into the copy.
using RemapTable = std::unordered_map<uint64_t, Id>;
extern thread_local const RemapTable* g_remap;
inline Id remapped(Id id) {
    if (!g_remap || id.gen == 0) return id;
    auto it = g_remap->find(id.key());
    return it == g_remap->end() ? id : it->second;
}
} // namespace detail

/// Base of everything a Ref can point at.
class Identified {
public:
    Id handleId() const { return id_; }

protected:
    Identified() = default;
    Identified(const Identified&) {} // a copy is a new target: it gets its own id
    Identified& operator=(const Identified&) { return *this; }
    Id id_;
    friend class Scene;
    friend class Object;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) id_ = static_cast<const Identified*>(p)->handleId();
    }
    Ref(const Ref& o) : id_(detail::remapped(o.id_)) {}
    Ref& operator=(const Ref& o) {
        id_ = detail::remapped(o.id_);
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : id_(detail::remapped(o.rawId())) {}

    T* get() const {
        void* p = detail::slots().lookup(id_);
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            return static_cast<Object*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { id_ = {}; }
    Id rawId() const { return id_; }

    /// A typed handle to a component held as a base handle; empty when the type differs.
    template <class U>
    static Ref from(const Ref<U>& o) {
        return Ref(dynamic_cast<T*>(o.get()));
    }

private:
    Id id_;
};

using ObjRef = Ref<Object>;

} // namespace eng
