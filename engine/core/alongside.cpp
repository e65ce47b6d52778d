/*
 * Runs jobs on a std::thread, or on the calling thread when kThreads is false. Either way
 * capture() stores what the job throws, and runAlongside() and join() rethrow it once the work is
 * done, since an exception leaving a thread's function would terminate the program.
 */
#include "engine/core/alongside.h"

#include <thread>
#include <utility>

namespace eng {

// A browser build without -pthread has no threads: std::thread would only fail there at run time.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

bool threadsAvailable() { return kThreads; }

namespace {
// Runs `job`, keeping what it throws for the thread that waits on it.
void capture(const std::function<void()>& job, std::exception_ptr& failure) {
    try {
        job();
    } catch (...) {
        failure = std::current_exception();
    }
}
} // namespace

void runAlongside(const std::function<void()>& beside, const std::function<void()>& here) {
    std::exception_ptr failure;
    if constexpr (kThreads) {
        std::thread worker([&] { capture(beside, failure); });
        try {
            here();
        } catch (...) {
            // Unwinding past a joinable std::thread would terminate, and the worker still writes
            // to this frame's `failure`. What `beside` threw is dropped in favour of this
            // exception.
            worker.join();
            throw;
        }
        worker.join();
    } else {
        capture(beside, failure);
        here();
    }
    if (failure) std::rethrow_exception(failure);
}

struct BackgroundJob::Running {
    std::exception_ptr failure;
    std::thread thread;
};

BackgroundJob::BackgroundJob() = default;

BackgroundJob::~BackgroundJob() {
    if (running_ && running_->thread.joinable()) running_->thread.join();
}

void BackgroundJob::start(std::function<void()> job) {
    if (running_) {
        if (running_->thread.joinable()) running_->thread.join();
        // Discards an earlier job's uncollected exception too.
        running_.reset();
    }
    running_ = std::make_unique<Running>();
    if constexpr (kThreads) {
        // The raw pointer holds because Running is heap-allocated and freed after its thread is
        // joined.
        running_->thread = std::thread([r = running_.get(), job = std::move(job)] { capture(job, r->failure); });
    } else {
        capture(job, running_->failure);
    }
}

void BackgroundJob::join() {
    if (!running_) return;
    // Emptying running_ first leaves pending() false even if the rethrow below fires.
    const std::unique_ptr<Running> r = std::move(running_);
    if (r->thread.joinable()) r->thread.join();
    if (r->failure) std::rethrow_exception(r->failure);
}

} // namespace eng
