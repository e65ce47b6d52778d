// Once a scene of the game has settled, its frames allocate nothing from our code (the game, the
// engine, Bullet, SQLite, stb) on any thread, headless and rendered (memory the GL driver and the
// window system take for themselves are theirs and are counted apart).
#include "app/autopilot.h"
#include "app/headless_game.h"
#include "engine/render/gl_context.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct SteadyCase {
    const char* name;
    const char* scene;
    bool rendered;
    bool play = false; ///< close a level's briefing and drive
    int level = 0;     ///< the level played, from 0 (level 2 is driven by train)
};

class SteadyFrames : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyFrames, AllocateNothing) {
    const SteadyCase& c = GetParam();
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    if (c.rendered && !eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    Level_Manager::levels = c.level;
    Level_Manager::train = 0;
    app::HeadlessGame game(c.scene);
    if (c.play) {
        game.frames(1);
        Level_Changer* lc = Level_Changer::instance();
        ASSERT_NE(lc, nullptr);
        lc->OK_run(lc->panels[Level_Changer::BriefingPanel]);
        eng::Input::setAxisOverride("Vertical", 0.6f);
    }
    game.frames(570); // the opening fades, the first ads and every first-use cache of the scene
    std::unique_ptr<eng::GlContext> ctx;
    if (c.rendered) {
        std::string why;
        ctx = eng::GlContext::create({.width = 640, .height = 360, .offscreen = true, .visible = false}, &why);
        ASSERT_TRUE(ctx) << why;
        ASSERT_TRUE(eng::RenderSystem::get().attach(ctx.get(), false));
    }
    // The renderer's own first-use work; a level's clock and speed read-out also meet each digit
    // (a glyph drawn once per size) within their first seconds.
    game.frames(c.play ? 720 : 30);
    const std::uint64_t before = test_support::allocationsEverywhere();
    game.frames(60);
    EXPECT_EQ(test_support::allocationsEverywhere() - before, 0u);
    if (c.rendered) eng::RenderSystem::get().detach();
    eng::Input::clearOverrides();
    Level_Manager::levels = 0;
}

INSTANTIATE_TEST_SUITE_P(Table, SteadyFrames,
                         ::testing::Values(SteadyCase{"MenuHeadless", "MainMenu", false},
                                           SteadyCase{"MenuRendered", "MainMenu", true},
                                           SteadyCase{"ProvingGroundHeadless", "proving-ground", false},
                                           SteadyCase{"ProvingGroundRendered", "proving-ground", true},
                                           SteadyCase{"GameplayHeadless", "Gameplay", false, true},
                                           SteadyCase{"GameplayRendered", "Gameplay", true, true},
                                           SteadyCase{"TrainLevelHeadless", "Gameplay", false, true, 1},
                                           SteadyCase{"TrainLevelRendered", "Gameplay", true, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every frame of a level the autopilot plays, from a second after START to its result on screen:
// new contacts, objectives switching colliders on and off, sounds, banners, the announcements of
// checks and limits, the vehicle changed (the truck switched on in a level that starts on the
// train), the end claimed, the result made and given focus.
class LevelFrames : public ::testing::TestWithParam<int> {};

TEST_P(LevelFrames, AllocateNothingAfterTheFirstSecond) {
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    // TANKLINE_ALLOC_TRACE=1 prints each counted allocation's backtrace, after its frame's number.
    const bool trace = std::getenv("TANKLINE_ALLOC_TRACE") != nullptr;
    Level_Manager::levels = GetParam() - 1;
    Level_Manager::train = 0;
    app::HeadlessGame game("Gameplay");
    app::Autopilot pilot;
    int running = 0, n = 0, allocating = 0, first = -1;
    for (; n < 60 * 900 && !pilot.finished(); ++n) {
        const bool counted = running > 60;
        if (counted && trace) std::fprintf(stderr, "frame %d\n", n);
        const std::uint64_t before = test_support::allocationsEverywhere();
        if (counted && trace) test_support::traceAllocations(true);
        pilot.beforeFrame(1.0 / 60.0);
        game.engine->frame(1.0 / 60.0);
        test_support::traceAllocations(false);
        if (counted && test_support::allocationsEverywhere() != before) {
            ++allocating;
            if (first < 0) first = n;
        }
        const Level_Changer* lc = Level_Changer::instance();
        if (running || (lc && lc->runState() == Level_Changer::RunState::Running)) ++running;
    }
    EXPECT_TRUE(pilot.finished());
    const Level_Changer* lc = Level_Changer::instance();
    EXPECT_TRUE(lc && lc->runState() == Level_Changer::RunState::Completed);
    EXPECT_EQ(allocating, 0) << "the first frame that allocates: " << first << " of " << n;
    Level_Manager::levels = 0;
}

INSTANTIATE_TEST_SUITE_P(Autopilot, LevelFrames, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

} // namespace
