#pragma once
// Work on a second core: one-off jobs that need not hold up the thread that asked for them.
// Where threads are not to be had (a browser build without them), the same calls run the work
// on the calling thread, so callers need no second path.
#include <exception>
#include <functional>
#include <memory>

namespace eng {

/// Whether `runAlongside` and `BackgroundJob` use a thread of their own in this build.
bool threadsAvailable();

/// Runs `beside` on a thread of its own while `here` runs on this one, and returns once both are
/// done; an exception `beside` threw is thrown again here. Without threads, `beside` runs first.
void runAlongside(const std::function<void()>& beside, const std::function<void()>& here);

/// A job started now whose result is needed later: on a thread of its own, or, without threads,
/// run at once by start(). join() waits for it and throws again what it threw; the destructor
/// joins too (dropping the exception).
class BackgroundJob {
public:
    BackgroundJob();
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    /// Starts `job` (joining one still running first).
    void start(std::function<void()> job);
    void join();
    /// Started and not joined yet.
    bool pending() const { return running_ != nullptr; }

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

} // namespace eng
