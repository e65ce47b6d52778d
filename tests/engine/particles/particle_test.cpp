#include "engine/particles/particle_emitter.h"
#include "engine/particles/particle_system.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

namespace {

struct World {
    eng::Engine engine;
    World() {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
    }
    eng::ParticleEmitter* emitter(const char* name, glm::vec3 at = {0, 0, 0}) {
        eng::Object* o = eng::createObject(name);
        o->transform.setPosition(at);
        return o->addComponent<eng::ParticleEmitter>();
    }
};

TEST(Particles, RateLifetimeAndFloorDecideHowManyLive) {
    World w;
    auto* rain = w.emitter("Rain", {0, 10, 0});
    rain->maxParticles = 1000;
    rain->rate = 100;
    rain->lifetime = 10;
    rain->lifetimeSpread = 0;
    rain->boxSize = {0, 0, 0};
    rain->velocity = {0, -10, 0};
    rain->floorY = 0;
    w.engine.frame(0.5); // frames are capped at a third of a second of scaled time
    w.engine.run(0.5, 0.1);
    // 0.33 + 0.5 s of births at 100/s; a drop falls 10 m in 1 s, so none has reached the floor.
    EXPECT_NEAR(rain->aliveCount(), 83, 1);
    w.engine.run(3.0, 0.1);
    // Now births and landings balance: a drop falls for 1 s and goes below the floor in its
    // eleventh step of 0.1 s, so 1.1 s of births are in the air.
    EXPECT_NEAR(rain->aliveCount(), 110, 2);
    for (int i = 0; i < rain->aliveCount(); ++i) EXPECT_GE(rain->particles()[i].position.y, 0.0f);
}

TEST(Particles, PauseHoldsThemAndDisablingClears) {
    World w;
    auto* dust = w.emitter("Dust");
    dust->rate = 50;
    dust->lifetime = 0.5f;
    w.engine.run(1.0, 0.1);
    const int alive = dust->aliveCount();
    ASSERT_GT(alive, 0);
    const glm::vec3 first = dust->particles()[0].position;
    eng::Time::setTimeScale(0.0f);
    w.engine.run(2.0, 0.1);
    EXPECT_EQ(dust->aliveCount(), alive);
    EXPECT_EQ(dust->particles()[0].position, first);
    eng::Time::setTimeScale(1.0f);
    dust->object()->setActive(false);
    EXPECT_EQ(dust->aliveCount(), 0);
    dust->object()->setActive(true);
    dust->emitting = false;
    dust->emit(5);
    EXPECT_EQ(dust->aliveCount(), 5);
    w.engine.run(1.0, 0.1);
    EXPECT_EQ(dust->aliveCount(), 0); // a burst dies out when nothing more is born
}

TEST(Particles, PoolsComeOutOfOneBudget) {
    World w;
    auto* big = w.emitter("Big");
    big->maxParticles = eng::ParticleSystem::kBudget - 100;
    big->emit(eng::ParticleSystem::kBudget);
    EXPECT_EQ(big->aliveCount(), eng::ParticleSystem::kBudget - 100);
    auto* late = w.emitter("Late");
    late->maxParticles = 500;
    late->emit(500);
    EXPECT_EQ(late->capacity(), 100);
    EXPECT_EQ(late->aliveCount(), 100);
    // A destroyed emitter gives its share back.
    eng::destroy(big->object());
    w.engine.frame(0.1);
    auto* next = w.emitter("Next");
    next->maxParticles = 1000;
    next->emit(1);
    EXPECT_EQ(next->capacity(), 1000);
}

TEST(Particles, SteadyFramesAllocateNothing) {
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    World w;
    auto* rain = w.emitter("Rain", {0, 20, 0});
    rain->maxParticles = 2000;
    rain->rate = 2000;
    rain->boxSize = {40, 2, 40};
    rain->velocity = {0, -18, 0};
    rain->stretch = 8;
    w.engine.run(2.0, 1.0 / 60);
    auto& ps = eng::ParticleSystem::get();
    const auto before = test_support::allocationsOnThisThread();
    for (int i = 0; i < 60; ++i) {
        w.engine.frame(1.0 / 60);
        ps.gather();
    }
    EXPECT_EQ(test_support::allocationsOnThisThread() - before, 0u);
    EXPECT_GT(rain->aliveCount(), 1000);
}

TEST(Particles, DrawnOverTheSceneWhereTheyAre) {
    if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    World w;
    std::string why;
    auto ctx = eng::GlContext::create({.width = 160, .height = 120, .offscreen = true, .visible = false}, &why);
    ASSERT_TRUE(ctx) << why;
    auto& rs = eng::RenderSystem::get();
    ASSERT_TRUE(rs.attach(ctx.get(), false));
    eng::Object* cam = eng::createObject("Camera");
    auto* c = cam->addComponent<eng::Camera>();
    c->clearFlags = eng::CameraClear::SolidColor;
    c->backgroundColor = eng::Color::black();
    // A red cloud in the left half of the view, nothing on the right.
    auto* cloud = w.emitter("Cloud", {-2, 0, 10});
    cloud->emitting = false;
    cloud->boxSize = {1, 1, 0};
    cloud->startSize = cloud->endSize = 1.5f;
    cloud->startColor = cloud->endColor = eng::Color::red();
    cloud->lifetime = 100;
    cloud->emit(50);
    w.engine.frame(1.0 / 60);
    eng::Bitmap shot = rs.lastFrame();
    ASSERT_FALSE(shot.empty());
    auto at = [&](int x, int y) { return shot.pixels[size_t(y * shot.width + x) * 4]; };
    EXPECT_GT(at(59, 60), 200); // the cloud's middle
    EXPECT_LT(at(160 - 10, 60), 10);
    rs.detach();
}

// Software GL runs its vertex pipeline, and allocates, once per instance of an instanced draw:
// rain drawn that way cost the driver an allocation per drop every frame.
TEST(Particles, RainCostsTheDriverAFewAllocationsAFrameNotOnePerDrop) {
    if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    World w;
    std::string why;
    auto ctx = eng::GlContext::create({.width = 160, .height = 120, .offscreen = true, .visible = false}, &why);
    ASSERT_TRUE(ctx) << why;
    auto& rs = eng::RenderSystem::get();
    ASSERT_TRUE(rs.attach(ctx.get(), false));
    eng::createObject("Camera")->addComponent<eng::Camera>();
    auto* rain = w.emitter("Rain", {0, 5, 12});
    rain->maxParticles = 2000;
    rain->rate = 2000;
    rain->boxSize = {12, 2, 8};
    rain->velocity = {0, -6, 0};
    rain->stretch = 8;
    w.engine.run(1.5, 1.0 / 60);
    ASSERT_GT(rain->aliveCount(), 1000);
    const auto before = test_support::driverAllocations();
    for (int i = 0; i < 10; ++i) w.engine.frame(1.0 / 60);
    EXPECT_LT((test_support::driverAllocations() - before) / 10, 100u);
    rs.detach();
}

} // namespace
