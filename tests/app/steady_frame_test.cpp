// Once a scene of the game has settled, its frames allocate nothing from our code (the game, the
// engine, Bullet, SQLite, stb) on any thread, headless and rendered (memory the GL driver and the
// window system take for themselves are theirs and are counted apart).
#include "app/headless_game.h"
#include "engine/render/gl_context.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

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

} // namespace
