// Once a scene of the game has settled, its frames allocate nothing from our code, headless and
// rendered (memory the GL driver takes for itself is the driver's and is not counted here).
#include "app/headless_game.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

namespace {

struct SteadyCase {
    const char* name;
    const char* scene;
    bool rendered;
};

class SteadyFrames : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyFrames, AllocateNothing) {
    const SteadyCase& c = GetParam();
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    if (c.rendered && !eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    app::HeadlessGame game(c.scene);
    game.frames(570); // the opening fades, the first ads and every first-use cache of the scene
    std::unique_ptr<eng::GlContext> ctx;
    if (c.rendered) {
        std::string why;
        ctx = eng::GlContext::create({.width = 640, .height = 360, .offscreen = true, .visible = false}, &why);
        ASSERT_TRUE(ctx) << why;
        ASSERT_TRUE(eng::RenderSystem::get().attach(ctx.get(), false));
    }
    game.frames(30); // the renderer's own first-use work
    const std::uint64_t before = test_support::allocationsOnThisThread();
    game.frames(60);
    EXPECT_EQ(test_support::allocationsOnThisThread() - before, 0u);
    if (c.rendered) eng::RenderSystem::get().detach();
}

INSTANTIATE_TEST_SUITE_P(Table, SteadyFrames,
                         ::testing::Values(SteadyCase{"MenuHeadless", "MainMenu", false},
                                           SteadyCase{"MenuRendered", "MainMenu", true},
                                           SteadyCase{"ProvingGroundHeadless", "proving-ground", false},
                                           SteadyCase{"ProvingGroundRendered", "proving-ground", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
