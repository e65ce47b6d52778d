/*
 * Drives TimeManager with frames of 0.1 s and checks how slow motion starts, holds and ends. A
 * Clock holds the engine and the manager, and expectScale checks that the fixed step follows the
 * scale, for example 0.05 * 0.02 = 0.001. The pause test writes the scale itself, playing the part
 * of other code that shares this global value.
 */
#include "game/camera/time_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

namespace {

struct Clock {
    eng::Engine engine;
    TimeManager* tm;
    Clock() {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
        tm = eng::createObject("Time")->addComponent<TimeManager>();
        engine.frame(0.1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.1);
    }
    static void expectScale(float s) {
        EXPECT_NEAR(eng::Time::timeScale(), s, 1e-4f);
        EXPECT_NEAR(eng::Time::fixedDeltaTime(), s * 0.02f, 1e-6f);
    }
};

TEST(TimeManager, HeldSlowMotionRampsBackInRealTimeAfterReset) {
    Clock c;
    c.tm->DoSlowmotion(false);
    EXPECT_TRUE(eng::logContains("0.05 0.001"));
    Clock::expectScale(0.05f);
    c.frames(30);
    Clock::expectScale(0.05f); // held until told

    c.tm->ResetTime();
    // Ten frames are 1 s of real time: 0.05 + 0.5 = 0.55. Scaled time would have advanced by just
    // a small part of that.
    c.frames(10); // half a unit of scale per real second
    Clock::expectScale(0.55f);
    c.frames(8);
    Clock::expectScale(0.95f);
    c.frames(1); // 1.9 s after the reset
    Clock::expectScale(1.0f);
    c.frames(5);
    Clock::expectScale(1.0f);
}

TEST(TimeManager, RevertingSlowMotionSpringsBackNextFrame) {
    Clock c;
    c.tm->DoSlowmotion(true);
    Clock::expectScale(0.05f);
    c.frames(1);
    Clock::expectScale(1.0f);
    EXPECT_TRUE(c.tm->speedyRecovery);
}

TEST(TimeManager, NormaliseTimeIsImmediate) {
    Clock c;
    c.tm->DoSlowmotion(false);
    c.tm->NormaliseTime();
    Clock::expectScale(1.0f);
    c.frames(3);
    Clock::expectScale(1.0f);
}

TEST(TimeManager, PauseIsNeverTouched) {
    Clock c;
    for (bool speedy : {false, true}) {
        c.tm->DoSlowmotion(false);
        if (speedy) c.tm->NormaliseTime();
        else c.tm->ResetTime();
        eng::Time::setTimeScale(0.0f); // the level flow pauses
        c.frames(20);
        EXPECT_EQ(eng::Time::timeScale(), 0.0f);
        // Writing 0.05 by hand makes both recoveries visible: the ramp adds 0.5 * 0.1 to reach
        // 0.1, the quick one jumps to 1.
        eng::Time::setTimeScale(0.05f); // pause over: recovery resumes
        c.frames(1);
        EXPECT_NEAR(eng::Time::timeScale(), speedy ? 1.0f : 0.1f, 1e-4f);
    }
}

} // namespace
