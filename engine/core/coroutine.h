#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the engine
// between frames. A sequence stops for good when its owner's object is switched off or
// destroyed, so it never resumes on a dead object.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

namespace detail {
// Coroutine frames, from free lists kept per size: sequences start all through a level, and
// starting one allocates nothing once one of its size has ended.
void* allocateFrame(std::size_t bytes);
void freeFrame(void* frame, std::size_t bytes) noexcept;
} // namespace detail

/// The return type of a timed sequence. Move-only; owns its coroutine until the engine takes it.
class Co {
public:
    struct promise_type {
        static void* operator new(std::size_t bytes) { return detail::allocateFrame(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { detail::freeFrame(frame, bytes); }
        std::coroutine_handle<> continuation;
        Co get_return_object() { return Co(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Co() = default;
    Co(Co&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Co& operator=(Co&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Co(const Co&) = delete;
    Co& operator=(const Co&) = delete;
    ~Co() {
        if (h_) h_.destroy();
    }

    bool valid() const { return bool(h_); }
    std::coroutine_handle<promise_type> release() { return std::exchange(h_, {}); }

    // Awaiting a sequence from another runs it in place; the caller resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() const noexcept {}

private:
    explicit Co(std::coroutine_handle<promise_type> h) : h_(h) {}
    std::coroutine_handle<promise_type> h_;
};

/// Names one running sequence; stays valid (and harmless) after the sequence ends.
struct CoHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoHandle&) const = default;
};

namespace detail {
enum class WaitKind : uint8_t { Frame, Scaled, Real, Until };
// Called by the awaiters below; records what the running sequence waits for.
void suspendCurrent(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> until);

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { suspendCurrent(h, kind, seconds, std::move(until)); }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits `seconds` of scaled time (a time scale of 0 holds the sequence).
inline detail::WaitAwaiter wait(double seconds) { return {detail::WaitKind::Scaled, seconds, {}}; }
/// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitReal(double seconds) { return {detail::WaitKind::Real, seconds, {}}; }
/// Resumes in the next frame.
inline detail::WaitAwaiter nextFrame() { return {detail::WaitKind::Frame, 0, {}}; }
/// Resumes in the first frame in which `cond` holds (checked once a frame).
inline detail::WaitAwaiter waitUntil(std::function<bool()> cond) {
    return {detail::WaitKind::Until, 0, std::move(cond)};
}

} // namespace eng
