/*
 * Drives coroutines and delayed calls through a real engine in steps of 0.1 s and checks the frame
 * on which each one resumes, stops or fires. The Waiter component notes frame numbers in marks as
 * its sequences advance, and the Fixture owns the engine, the scene and one Waiter. Tests start a
 * sequence, run a number of frames and then read marks or the call counter. A sequence belongs to
 * its component, so switching off or destroying the object ends it.
 */
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

namespace {

// Records the frame on which each step of its sequence ran.
class Waiter : public eng::Behaviour<Waiter> {
public:
    std::vector<uint64_t> marks;
    bool real = false;
    double seconds = 0.5;
    eng::Co run() {
        marks.push_back(eng::Time::frameCount());
        if (real) co_await eng::waitReal(seconds);
        else co_await eng::wait(seconds);
        marks.push_back(eng::Time::frameCount());
    }
    eng::Co steps(int n) {
        for (int i = 0; i < n; ++i) {
            co_await eng::nextFrame();
            marks.push_back(eng::Time::frameCount());
        }
    }
    eng::Co nested() {
        co_await steps(2);
        // Written only once the inner sequence has finished. The value lies far above any frame
        // number these tests reach, so it can't be mistaken for one.
        marks.push_back(1000);
    }
    int calls = 0;
    void Ping() { ++calls; }
    // Makes the members reachable by name: "Ping" for invoke, and "Steps" with its int argument
    // for startCoroutine and stopCoroutine.
    static void describe(eng::Ops<Waiter>& o) {
        o.op("Ping", &Waiter::Ping);
        o.co<int>("Steps", &Waiter::steps);
    }
};

struct Fixture {
    eng::Engine engine;
    Waiter* w;
    Fixture() {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
        w = eng::createObject("W")->addComponent<Waiter>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.1);
    }
};

struct ResumeCase {
    float timeScale;
    bool real;
    int framesToResume; // -1: never within the test window
};

class Resume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(Resume, WaitsResumeOnTheRightFrame) {
    auto c = GetParam();
    Fixture f;
    eng::Time::setTimeScale(c.timeScale);
    f.w->real = c.real;
    f.w->startCoroutine(f.w->run());
    uint64_t startFrame = eng::Time::frameCount();
    // Twenty frames are 2 s, twice what the slowest resuming case needs: at scale 0.5 each frame
    // adds 0.05 s of game time, so 0.5 s takes 10 frames.
    f.frames(20);
    if (c.framesToResume < 0) {
        EXPECT_EQ(f.w->marks.size(), 1u);
    } else {
        ASSERT_EQ(f.w->marks.size(), 2u);
        EXPECT_EQ(f.w->marks[1] - startFrame, uint64_t(c.framesToResume));
    }
}

// Frames are 0.1 s of real time; the wait is 0.5 s.
INSTANTIATE_TEST_SUITE_P(Table, Resume,
                         ::testing::Values(ResumeCase{1.0f, false, 5}, ResumeCase{0.5f, false, 10},
                                           ResumeCase{0.0f, false, -1}, ResumeCase{1.0f, true, 5},
                                           ResumeCase{0.5f, true, 5}, ResumeCase{0.0f, true, 5}),
                         [](const auto& info) {
                             // Test names may not hold a dot, so the scale is written times ten:
                             // 0.5 with a scaled wait becomes "ScaledAtScale5".
                             return std::string(info.param.real ? "Real" : "Scaled") + "AtScale" +
                                    std::to_string(int(info.param.timeScale * 10));
                         });

TEST(Sequences, StopForGoodWhenTheOwnerIsSwitchedOffOrDestroyed) {
    Fixture f;
    f.w->startCoroutine(f.w->run());
    f.frames(2);
    // Two of the five frames have passed, so the wait is still open when the object goes off.
    f.w->object()->setActive(false);
    f.frames(10);
    f.w->object()->setActive(true);
    f.frames(10);
    EXPECT_EQ(f.w->marks.size(), 1u) << "a switched-off object's sequence never resumes";

    f.w->startCoroutine(f.w->run());
    f.frames(2);
    eng::destroy(f.w->object());
    f.frames(10); // would resume on a dead object (ASan would report it)
    EXPECT_EQ(f.engine.runningSequences(), 0u);
}

// Sequences start and end all through a level (the HUD's delays, a mission's steps): once one
// like it has ended, starting, nesting and ending another allocates nothing.
TEST(Sequences, StartingAndEndingAllocateNothingOnceWarm) {
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    Fixture f;
    // Room for the marks is taken up front, otherwise the vector's own growth would be counted as
    // allocations.
    f.w->marks.reserve(64);
    auto round = [&] {
        f.w->marks.clear();
        f.w->startCoroutine(f.w->run());
        f.w->startCoroutine(f.w->nested());
        f.frames(8);
        // Two marks from run(), two from the inner steps and the closing 1000. Eight frames are
        // enough for both sequences to end, which the reuse depends on.
        EXPECT_EQ(f.w->marks.size(), 5u);
    };
    round();
    const auto before = test_support::allocationsOnThisThread();
    round();
    round();
    EXPECT_EQ(test_support::allocationsOnThisThread() - before, 0u);
}

TEST(Sequences, NestedStartByNameAndStop) {
    Fixture f;
    f.w->startCoroutine(f.w->nested());
    f.frames(3);
    // The engine is new, so its first two frames are numbered 1 and 2.
    EXPECT_EQ(f.w->marks, (std::vector<uint64_t>{1, 2, 1000}));

    f.w->marks.clear();
    EXPECT_TRUE(f.w->startCoroutine("Steps", 5));
    f.frames(2);
    f.w->stopCoroutine("Steps");
    f.frames(5);
    EXPECT_EQ(f.w->marks.size(), 2u);
    EXPECT_FALSE(f.w->startCoroutine("Steps", std::string("x"))) << "a wrong argument type starts nothing";
    EXPECT_FALSE(f.w->startCoroutine("Missing"));
}

TEST(Sequences, DelayedCallsFireOnceAndCanBeCancelled) {
    Fixture f;
    f.w->invoke("Ping", 0.35f);
    // Three frames make 0.3 s, short of 0.35; the fourth reaches 0.4 s and fires the call.
    f.frames(3);
    EXPECT_EQ(f.w->calls, 0);
    EXPECT_TRUE(f.w->isInvoking("Ping"));
    f.frames(1);
    EXPECT_EQ(f.w->calls, 1);
    f.frames(10);
    EXPECT_EQ(f.w->calls, 1);
    f.w->invoke("Ping", 0.2f);
    f.w->cancelInvoke("Ping");
    f.frames(5);
    EXPECT_EQ(f.w->calls, 1);
    f.w->invoke("Ping", 0.2f);
    eng::destroy(f.w->object());
    f.frames(5); // the call dies with its owner
}

} // namespace
