#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/builder.h"
#include "engine/ui/ui.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

namespace {

using eng::AnimProperty;
using eng::Object;

constexpr double kStep = 0.1; // exact tenths keep the expected values simple

// A banner the way a HUD uses one: hidden and shown on the bool "Animate", plus a fade group
// whose states switch the image off at the end.
std::shared_ptr<eng::AnimatorController> bannerController() {
    auto c = std::make_shared<eng::AnimatorController>();
    c->bools["Animate"] = false;
    auto& L = c->layers[0];
    L.addState("Hidden", 1.0f).animate(AnimProperty::Opacity, {{0, glm::vec4(0)}});
    L.addState("Shown", 1.0f)
        .animate(AnimProperty::Opacity, {{0, glm::vec4(1)}})
        .animate(AnimProperty::PositionOffset, {{0, glm::vec4(0, -50, 0, 0)}, {1, glm::vec4(0)}});
    L.addState("FadeOut", 1.0f)
        .animate(AnimProperty::Opacity, {{0, glm::vec4(1)}, {1, glm::vec4(0)}})
        .animate(AnimProperty::Enabled, {{0, glm::vec4(1)}, {1, glm::vec4(0)}}, "Image");
    L.addState("FadeInOut.FadeIn", 0.5f).animate(AnimProperty::Opacity, {{0, glm::vec4(0)}, {0.5f, glm::vec4(1)}});
    L.addState("FadeInOut.FadeOut", 0.5f).animate(AnimProperty::Opacity, {{0, glm::vec4(1)}, {0.5f, glm::vec4(0)}});
    L.addState("Gone", 0.2f).animate(AnimProperty::Active, {{0, glm::vec4(1)}, {0.2f, glm::vec4(0)}});
    L.addTransition("Hidden", "Shown", {{"Animate", true}}, 0.5f);
    L.addTransition("Shown", "Hidden", {{"Animate", false}}, 0.5f);
    L.addTransition("FadeInOut.FadeIn", "FadeInOut.FadeOut", {}, 0.0f).exitTime = 1.0f;
    return c;
}

struct AnimatorFixture : ::testing::Test {
    eng::Engine engine;
    Object* banner = nullptr;
    eng::Animator* anim = nullptr;
    eng::CanvasGroup* group = nullptr;
    eng::Image* image = nullptr;

    void SetUp() override {
        engine.sceneManager().registerScene("a", 0, [&](eng::Scene&) {
            Object* canvas = eng::createCanvas("Canvas");
            banner = eng::createUiObject(canvas, "Banner", {0.5f, 1}, {400, 80}, {0, -60});
            group = banner->addComponent<eng::CanvasGroup>();
            image = eng::createStretchedUiObject(banner, "Image")->addComponent<eng::Image>();
            anim = banner->addComponent<eng::Animator>(bannerController());
        });
        ASSERT_TRUE(engine.loadSceneNow("a"));
    }
    void run(double seconds) {
        for (int i = 0, n = int(seconds / kStep + 0.5); i < n; ++i) engine.frame(kStep);
    }
    glm::vec2 position() const { return banner->getComponent<eng::RectTransform>()->anchoredPosition; }
};

TEST_F(AnimatorFixture, BoolParameterShowsAndHidesWithACrossFade) {
    run(0.2);
    EXPECT_EQ(anim->currentState(), "Hidden");
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    anim->setBool("Animate", true);
    run(0.3); // the transition starts in the first of these frames and is 0.2 of 0.5 s along
    EXPECT_TRUE(anim->isInTransition());
    EXPECT_EQ(anim->nextState(), "Shown");
    EXPECT_NEAR(group->alpha, 0.4f, 1e-4);
    run(0.4);
    EXPECT_EQ(anim->currentState(), "Shown");
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    run(1.0);
    EXPECT_EQ(position(), glm::vec2(0, -60)); // the offset ended at zero: back at its resting place
    anim->setBool("Animate", false);
    run(1.0);
    EXPECT_EQ(anim->currentState(), "Hidden");
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(AnimatorFixture, CrossFadeBlendsOverTheCurrentStatesLength) {
    run(0.1);
    anim->crossFade("Shown", 0.5f); // half of Hidden's 1 s
    run(0.2);
    EXPECT_NEAR(group->alpha, 0.4f, 1e-4);
    // The offset blends from none (Hidden does not move it) to Shown's -50 .. 0 curve.
    EXPECT_NEAR(position().y, -60 + 0.4f * (-50 + 50 * 0.2f), 1e-3);
    run(0.3);
    EXPECT_EQ(anim->currentState(), "Shown");
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-4);
}

TEST_F(AnimatorFixture, DottedNamesAddressStatesInAGroup) {
    EXPECT_TRUE(anim->hasState("FadeInOut.FadeIn"));
    EXPECT_TRUE(anim->hasState("Base Layer.FadeOut"));
    EXPECT_TRUE(anim->hasState("FadeOut"));  // the top-level state, not the one in the group
    EXPECT_TRUE(anim->hasState("FadeIn")); // a unique last part is enough
    EXPECT_FALSE(anim->hasState("Fade"));
    anim->crossFade("FadeInOut.FadeIn", 0.0f);
    run(0.3);
    EXPECT_EQ(anim->currentState(), "FadeInOut.FadeIn");
    run(0.4); // its exit time passed: on to the group's fade-out
    EXPECT_EQ(anim->currentState(), "FadeInOut.FadeOut");
    eng::clearLog();
    anim->crossFade("Nowhere", 0.1f);
    EXPECT_TRUE(eng::logContains("no state \"Nowhere\""));
    EXPECT_EQ(anim->currentState(), "FadeInOut.FadeOut");
}

TEST_F(AnimatorFixture, StatesCanSwitchTheirImageOrObjectOffAtTheEnd) {
    anim->crossFade("FadeOut", 0.0f);
    run(0.5);
    EXPECT_TRUE(image->enabled());
    run(0.7);
    EXPECT_FALSE(image->enabled());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // What a fade controller does: enable the image, then fade to a state that keeps it on.
    image->setEnabled(true);
    anim->crossFade("Shown", 0.1f);
    run(0.3);
    EXPECT_TRUE(image->enabled());

    anim->play("Gone");
    run(0.3);
    EXPECT_FALSE(banner->activeSelf());
    banner->setActive(true); // coming back starts over in the default state with default parameters
    EXPECT_EQ(anim->currentState(), "Hidden");
    EXPECT_FALSE(anim->getBool("Animate"));
}

TEST_F(AnimatorFixture, UnknownParameterIsLoggedAndIgnored) {
    eng::clearLog();
    anim->setBool("Anmiate", true);
    EXPECT_TRUE(eng::logContains("no parameter \"Anmiate\""));
    EXPECT_FALSE(anim->getBool("Anmiate"));
}

TEST_F(AnimatorFixture, RebindReturnsToTheDefaultStateAndValues) {
    anim->setBool("Animate", true);
    run(2.0);
    ASSERT_EQ(anim->currentState(), "Shown");
    anim->rebind();
    EXPECT_EQ(anim->currentState(), "Hidden");
    EXPECT_FALSE(anim->getBool("Animate"));
    EXPECT_FLOAT_EQ(group->alpha, 1.0f); // the value it had before the animator first touched it
}

TEST_F(AnimatorFixture, PausedTimeHoldsNormalAnimatorsButNotUnscaledOnes) {
    anim->setBool("Animate", true);
    eng::Time::setTimeScale(0);
    run(1.0);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    anim->updateMode = eng::AnimatorUpdateMode::UnscaledTime;
    run(1.0);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    eng::Time::setTimeScale(1);
}

TEST(AnimatorFrames, SteadyLoopAllocatesNothing) {
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    eng::Engine engine;
    Object* panel = nullptr;
    engine.sceneManager().registerScene("a", 0, [&](eng::Scene&) {
        auto c = std::make_shared<eng::AnimatorController>();
        c->layers[0]
            .addState("Idle.Pulse", 1.0f, true)
            .animate(AnimProperty::Scale, {{0, glm::vec4(1)}, {0.5f, glm::vec4(1.2f)}, {1, glm::vec4(1)}})
            .animate(AnimProperty::Scale, {{0, glm::vec4(1)}, {1, glm::vec4(2)}}, "Child/Grandchild/Icon");
        panel = eng::createObject("Panel");
        eng::createObject("Icon", eng::createObject("Grandchild", eng::createObject("Child", panel)));
        panel->addComponent<eng::Animator>(c);
    });
    ASSERT_TRUE(engine.loadSceneNow("a"));
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
    float lo = 10, hi = 0;
    const std::uint64_t before = test_support::allocationsOnThisThread();
    for (int i = 0; i < 90; ++i) {  // one and a half loops
        engine.frame(1.0 / 60);
        lo = std::min(lo, panel->transform.localScale().x);
        hi = std::max(hi, panel->transform.localScale().x);
    }
    EXPECT_EQ(test_support::allocationsOnThisThread() - before, 0u);
    EXPECT_LT(lo, 1.05f);  // still animating
    EXPECT_GT(hi, 1.15f);
}

} // namespace
