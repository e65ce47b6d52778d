#pragma once
// Scene-wired events (callbacks set when a scene is built) and application-wide events
// (every live subscriber receives each one, on the main thread, between frames).
#include "engine/core/handle.h"

#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace eng {

class Component;

/// A list of callbacks without arguments. Callbacks that capture Refs are remapped when
/// the object holding the event is copied.
class SceneEvent {
public:
    using Fn = std::function<void()>;
    uint32_t add(Fn fn) {
        calls_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void remove(uint32_t token) {
        std::erase_if(calls_, [&](const Entry& e) { return e.id == token; });
    }
    void clear() { calls_.clear(); }
    size_t size() const { return calls_.size(); }
    void invoke() const {
        auto snapshot = calls_; // a callback may add or remove others
        for (auto& e : snapshot) e.fn();
    }

private:
    struct Entry {
        uint32_t id;
        Fn fn;
    };
    std::vector<Entry> calls_;
    uint32_t nextId_ = 0;
};

/// Calls `method` on `target` if it still exists: the usual way to wire a scene event.
template <class T>
std::function<void()> call(T* target, void (T::*method)()) {
    return [ref = Ref<T>(target), method] {
        if (T* t = ref.get()) (t->*method)();
    };
}
template <class T, class A, class V>
std::function<void()> call(T* target, void (T::*method)(A), V arg) {
    return [ref = Ref<T>(target), method, arg] {
        if (T* t = ref.get()) (t->*method)(arg);
    };
}

namespace detail {
void postToMainThread(std::function<void()> fn);
bool componentAlive(const Ref<Component>& r);
} // namespace detail

template <class... Args>
class AppEvent {
public:
    using Fn = std::function<void(Args...)>;
    /// `owner` may be null for a subscriber that is not a component; a destroyed owner is skipped and dropped.
    uint32_t subscribe(Component* owner, Fn fn) {
        subs_.push_back({++nextId_, Ref<Component>(owner), owner != nullptr, std::move(fn)});
        return nextId_;
    }
    void unsubscribe(uint32_t token) {
        std::erase_if(subs_, [&](const Sub& s) { return s.id == token; });
    }
    size_t subscriberCount() const { return subs_.size(); }
    /// Delivered to the subscribers between frames, on the main thread.
    void post(Args... args) {
        detail::postToMainThread([this, tup = std::make_tuple(args...)] { std::apply([this](auto&... a) { deliver(a...); }, tup); });
    }
    /// Immediate delivery (for code already on the main thread between frames).
    void deliver(Args... args) {
        std::erase_if(subs_, [](const Sub& s) { return s.hasOwner && !detail::componentAlive(s.owner); });
        auto snapshot = subs_;
        for (auto& s : snapshot) {
            bool still = std::any_of(subs_.begin(), subs_.end(), [&](const Sub& x) { return x.id == s.id; });
            if (still && (!s.hasOwner || detail::componentAlive(s.owner))) s.fn(args...);
        }
    }

private:
    struct Sub {
        uint32_t id;
        Ref<Component> owner;
        bool hasOwner;
        Fn fn;
    };
    std::vector<Sub> subs_;
    uint32_t nextId_ = 0;
};

} // namespace eng
