/*
 * Plays through the ad panels as a user would, clicking the game's button and the panels' own
 * buttons by their object paths. A click is judged by what click() returns and, for the game's
 * button, by a counter in its handler. Frames are run between steps so that the overlay can follow
 * the ad service's state before the next lookup or check.
 */
#include "engine/services/ad_overlay.h"
#include "engine/services/ads.h"
#include "engine/ui/builder.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

namespace {

TEST(AdOverlay, PanelsBlockThePointerUntilTheyClose) {
    eng::Engine engine;
    auto& ads = eng::AdService::install(eng::AdService::Fill::Ready, false);
    eng::AdOverlay::install();
    int clicks = 0;
    engine.sceneManager().registerScene("S", 0, [&](eng::Scene&) {
        eng::Object* c = eng::createCanvas("Game");
        eng::Object* b = eng::createUiObject(c, "Play", {0.5f, 0.5f}, {300, 100});
        b->addComponent<eng::Image>();
        b->addComponent<eng::Button>()->onClick.add([&] { ++clicks; });
    });
    engine.loadSceneNow("S");
    engine.frame(0.1);
    eng::Object* play = engine.sceneManager().activeScene()->find("Game/Play");
    auto& ui = eng::UiSystem::get();
    EXPECT_EQ(ui.click(play), "");
    EXPECT_EQ(clicks, 1);

    ads.showInterstitial(1);
    engine.frame(0.1);
    EXPECT_NE(ui.click(play), "") << "the ad covers the game";
    EXPECT_EQ(clicks, 1);
    eng::Object* close = engine.sceneManager().activeScene()->find("AdOverlay/Interstitial/Card/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_NE(ui.click(close), "") << "no closing before 2 s";
    // With the 0.1 s frame above, the ad has now been up for 2.1 s, just past the limit.
    engine.run(2.0, 0.1);
    EXPECT_EQ(ui.click(close), "");
    engine.frame(0.1);
    EXPECT_EQ(ads.panel(), eng::AdService::PanelKind::None);
    EXPECT_EQ(ui.click(play), "");
    EXPECT_EQ(clicks, 2);

    int rewards = 0;
    ads.rewardedVideoCompleted.subscribe(nullptr, [&] { ++rewards; });
    ads.showRewardedVideo(5);
    engine.frame(0.1);
    EXPECT_EQ(ui.click(engine.sceneManager().activeScene()->find("AdOverlay/RewardedVideo/Card/Skip")), "");
    // Six seconds outlast the whole 5 s video, so a countdown still running after the skip would
    // show up as a reward.
    engine.run(6, 0.1);
    EXPECT_EQ(rewards, 0) << "skipping forfeits the reward";
}

} // namespace
