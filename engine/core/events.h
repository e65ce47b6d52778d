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
///
/// Invoking calls the callbacks listed when it began: one added meanwhile waits for the next
/// invoke, one removed meanwhile is not called. It allocates nothing, so an event raised every
/// frame costs no heap traffic.
class SceneEvent {
public:
    using Fn = std::function<void()>;
    SceneEvent() = default;
    SceneEvent(const SceneEvent& o) : nextId_(o.nextId_) {
        for (const auto* list : {&o.calls_, &o.added_})
            for (const Entry& e : *list)
                if (e.live) calls_.push_back(e);
    }
    SceneEvent& operator=(const SceneEvent& o) {
        if (this != &o) *this = SceneEvent(o);
        return *this;
    }
    SceneEvent(SceneEvent&&) = default;
    SceneEvent& operator=(SceneEvent&&) = default;

    uint32_t add(Fn fn) {
        (depth_ > 0 ? added_ : calls_).push_back({++nextId_, true, std::move(fn)});
        return nextId_;
    }
    void remove(uint32_t token) {
        for (auto* list : {&calls_, &added_})
            for (Entry& e : *list)
                if (e.id == token) e.live = false;
        tidy();
    }
    void clear() {
        for (auto* list : {&calls_, &added_})
            for (Entry& e : *list) e.live = false;
        tidy();
    }
    size_t size() const {
        size_t n = 0;
        for (const auto* list : {&calls_, &added_})
            for (const Entry& e : *list) n += e.live ? 1 : 0;
        return n;
    }
    void invoke() const {
        ++depth_;
        // The list does not grow while it is walked (additions wait in added_), so entries stay put.
        const size_t n = calls_.size();
        for (size_t i = 0; i < n; ++i)
            if (calls_[i].live) calls_[i].fn();
        --depth_;
        tidy();
    }

private:
    struct Entry {
        uint32_t id;
        bool live;
        Fn fn;
    };
    /// Outside an invoke: drops removed entries and lists the ones added meanwhile.
    void tidy() const {
        if (depth_ > 0) return;
        std::erase_if(calls_, [](const Entry& e) { return !e.live; });
        if (added_.empty()) return;
        for (Entry& e : added_)
            if (e.live) calls_.push_back(std::move(e));
        added_.clear();
    }
    mutable std::vector<Entry> calls_;
    mutable std::vector<Entry> added_;
    mutable int depth_ = 0;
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
