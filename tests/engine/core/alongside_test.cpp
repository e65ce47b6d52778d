/*
 * Checks two ways of putting work on another thread: runAlongside, which runs one callable beside
 * the caller's own and returns when both are done, and BackgroundJob, which is started and joined
 * separately. Both hand an exception back to the caller, at the return or at the join. The short
 * sleeps make a missing wait visible, as the flag would still be false.
 */
#include "engine/core/alongside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

TEST(Alongside, BothRunAndTheWorkBesideIsOnAnotherThread) {
    const auto caller = std::this_thread::get_id();
    std::thread::id besideOn, hereOn;
    eng::runAlongside([&] { besideOn = std::this_thread::get_id(); }, [&] { hereOn = std::this_thread::get_id(); });
    EXPECT_EQ(hereOn, caller);
    EXPECT_NE(besideOn, std::thread::id());
    // Where threads are not available, both sides are false: the work beside still runs, but on
    // the caller's thread.
    EXPECT_EQ(besideOn != caller, eng::threadsAvailable());
}

TEST(Alongside, ReturnsOnlyOnceTheWorkBesideIsDone) {
    std::atomic<bool> done{false};
    eng::runAlongside(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
        },
        [] {});
    EXPECT_TRUE(done);
}

TEST(Alongside, AFailureBesideIsThrownToTheCallerAfterItsOwnWork) {
    bool hereRan = false;
    EXPECT_THROW(eng::runAlongside([] { throw std::runtime_error("bad file"); }, [&] { hereRan = true; }),
                 std::runtime_error);
    EXPECT_TRUE(hereRan);
}

TEST(BackgroundJob, JoinWaitsForTheJobAndThrowsWhatItThrew) {
    eng::BackgroundJob job;
    std::atomic<bool> done{false};
    job.start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = true;
    });
    EXPECT_TRUE(job.pending());
    job.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(job.pending());
    job.join(); // nothing left to wait for

    job.start([] { throw std::runtime_error("no mesh"); });
    EXPECT_THROW(job.join(), std::runtime_error);
    EXPECT_FALSE(job.pending());
}

TEST(BackgroundJob, ADroppedJobIsWaitedFor) {
    std::atomic<bool> done{false};
    {
        // No join here: leaving the scope must wait, because the job writes to a flag it holds by
        // reference.
        eng::BackgroundJob job;
        job.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

} // namespace
