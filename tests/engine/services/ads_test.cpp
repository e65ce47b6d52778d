/*
 * Drives the ad service on simulated time, without any overlay, and checks when panels open, close
 * and pay out. World supplies an engine with an empty scene, and its seconds() advances the
 * service in steps of 0.1 s, so the tests do not wait in real time. Waiting times are chosen
 * slightly to either side of a limit to leave room for the step size.
 */
#include "engine/services/ads.h"
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace {

class Listener : public eng::Behaviour<Listener> {
public:
    int rewards = 0;
};

// The scene has to be loaded before a test calls createObject, so the constructor does it.
struct World {
    eng::Engine engine;
    World() {
        engine.sceneManager().registerScene("S", 0, nullptr);
        engine.loadSceneNow("S");
    }
    void seconds(double s) { engine.run(s, 0.1); }
};

TEST(Ads, RewardedVideoCompletesAfterItsCountdownForEveryListener) {
    World w;
    auto& ads = eng::AdService::install(eng::AdService::Fill::Ready, true);
    ads.initialize(true);
    auto* a = eng::createObject("A")->addComponent<Listener>();
    auto* b = eng::createObject("B")->addComponent<Listener>();
    ads.rewardedVideoCompleted.subscribe(a, [a] { ++a->rewards; });
    ads.rewardedVideoCompleted.subscribe(b, [b] { ++b->rewards; });

    ASSERT_TRUE(ads.isRewardedVideoAvailable(5));
    ads.showRewardedVideo(5);
    EXPECT_EQ(ads.panel(), eng::AdService::PanelKind::RewardedVideo);
    EXPECT_FALSE(ads.isRewardedVideoAvailable(5)) << "one video at a time";
    w.seconds(4.8);
    EXPECT_EQ(a->rewards, 0);
    // About 0.2 s of the 5 remain, and the count shown is rounded up to 1.
    EXPECT_EQ(ads.rewardedSecondsLeft(), 1);
    w.seconds(0.4);
    EXPECT_EQ(a->rewards, 1);
    EXPECT_EQ(b->rewards, 1);
    EXPECT_EQ(ads.panel(), eng::AdService::PanelKind::None);

    ads.showRewardedVideo(5);
    w.seconds(1);
    ads.closePanel();
    // Only 4 s were left when the panel closed, so 6 more would have completed the video.
    w.seconds(6);
    EXPECT_EQ(a->rewards, 1) << "closing early grants nothing";
}

TEST(Ads, InterstitialClosesOnlyAfterTwoSecondsAndFillNoneNeverReady) {
    World w;
    auto& ads = eng::AdService::install(eng::AdService::Fill::None, false);
    ads.showInterstitial(1);
    w.seconds(1.5);
    ads.closePanel();
    EXPECT_EQ(ads.panel(), eng::AdService::PanelKind::Interstitial);
    // 1.5 + 0.6 = 2.1 s, past the two seconds that refused the first close.
    w.seconds(0.6);
    EXPECT_TRUE(ads.canClosePanel());
    ads.closePanel();
    EXPECT_EQ(ads.panel(), eng::AdService::PanelKind::None);

    EXPECT_FALSE(ads.isRewardedVideoAvailable(5));
    ads.showRewardedVideo(5);
    EXPECT_EQ(ads.panel(), eng::AdService::PanelKind::None);
    // A request that found no video is still recorded, although no panel opened for it.
    EXPECT_EQ(ads.history(), (std::vector<std::string>{"interstitial 1", "rewarded 5"}));
}

} // namespace

namespace {
TEST(Ads, TheBackKeyBelongsToTheAdWhileItIsUp) {
    World w;
    auto& ads = eng::AdService::install(eng::AdService::Fill::Ready, false);
    ads.showInterstitial(6);
    int backSeen = 0;
    struct Watcher : eng::Behaviour<Watcher> {
        int* seen = nullptr;
        void update() override {
            if (eng::Input::getKeyDown(eng::Key::Escape) || eng::Input::getKeyUp(eng::Key::Escape)) ++*seen;
        }
    };
    // The pointer is set before the next frame runs, since update() writes through it without a
    // null check.
    eng::createObject("Menu")->addComponent<Watcher>()->seen = &backSeen;
    // The key is held and released for 0.2 s each, so frames run in both states and a down and an
    // up can each be noticed.
    auto tap = [&] {
        eng::Input::setKeyState(eng::Key::Escape, true);
        w.seconds(0.2);
        eng::Input::setKeyState(eng::Key::Escape, false);
        w.seconds(0.2);
    };
    tap(); // too early to close: the ad keeps it anyway
    EXPECT_EQ(ads.panel(), eng::AdService::PanelKind::Interstitial);
    w.seconds(2);
    // The ad closes during this tap, yet the release that follows must not reach the game either.
    tap();
    EXPECT_EQ(ads.panel(), eng::AdService::PanelKind::None);
    EXPECT_EQ(backSeen, 0) << "the game under the ad never saw the back key";
    tap();
    EXPECT_EQ(backSeen, 2) << "with the ad gone the game gets its down and up again";
}
} // namespace
