// The store's offers, the vehicle video rewards and the level video button.
#include "menu_world.h"

#include "engine/core/log.h"
#include "game/menu/banner_listner.h"
#include "game/menu/rewarded_video_manger.h"

namespace menu_test {
namespace {

using Fill = eng::AdService::Fill;

using Keys = std::vector<std::string>;
// The letters can mislead: the t keys are the truck flags and the c keys the train flags. The menu
// tests and the offers rely on this split.
const Keys kTruckFlags = {"t1", "t2", "t3", "t4"};
const Keys kTrainFlags = {"c1", "c2", "c3", "c4"};

// Uses EXPECT, so one wrong flag does not hide the others; the label tells which offer or panel
// was being checked.
void allOf(const Keys& keys, int want, const std::string& label) {
    for (auto& k : keys) EXPECT_EQ(Settings::getInt(k), want) << k << " " << label;
}

// What one store offer grants, checked after it was asked for.
struct Offer {
    // The card is the object's name under Store/Offers. The reward number also forms the saved key
    // "item" plus number that marks the offer as taken.
    const char* card;
    int reward;
    std::function<void(const std::string&)> granted;
};
const std::vector<Offer> kOffers = {
    {"AllLevels", Store::AllLevels, [](const std::string& l) { EXPECT_EQ(Settings::getInt("unlockedlevel"), 10) << l; }},
    {"AllTrucks", Store::AllTrucks, [](const std::string& l) { allOf(kTruckFlags, 1, l); }},
    {"AllTrains", Store::AllTrains, [](const std::string& l) { allOf(kTrainFlags, 1, l); }},
    {"Everything", Store::Everything,
     [](const std::string& l) {
         EXPECT_EQ(Settings::getInt("unlockedlevel"), 10) << l;
         allOf(kTruckFlags, 1, l);
         allOf(kTrainFlags, 1, l);
         // Taking everything also marks all four single offers as taken, which is why no card is
         // left afterwards.
         for (int n = 0; n <= 3; ++n) EXPECT_EQ(Settings::getInt("item" + std::to_string(n)), 1) << n << " " << l;
         EXPECT_EQ(Settings::getInt("everythingUnlocked"), 1) << l;
         EXPECT_EQ(Settings::getInt("w1"), 0) << "weapons are not touched";
     }},
};

// The reward does not wait for the video. Asking grants it either way; only the pop-up and the ad
// calls depend on whether a video is ready.
TEST(Store, EveryOfferIsGrantedWhenAskedForWithOrWithoutAReadyVideo) {
    for (Fill fill : {Fill::Ready, Fill::None}) {
        for (const Offer& o : kOffers) {
            const bool ready = fill == Fill::Ready;
            const std::string label = std::string(o.card) + (ready ? " with a video" : " without a video");
            // Starting at 12 shows that the level offers write exactly 10: they assign the value,
            // even downwards, instead of raising it.
            MenuWorld w(fill, [] { Settings::setInt("unlockedlevel", 12); });
            EXPECT_EQ(w.click(kScreens + "Main/Store"), "");
            const std::string card = kScreens + "Store/Offers/" + o.card;
            ASSERT_TRUE(w.active(card)) << label;
            EXPECT_EQ(w.click(card + "/Watch"), "");
            o.granted(label);
            EXPECT_EQ(Settings::getInt("item" + std::to_string(o.reward)), 1) << label;
            EXPECT_FALSE(w.active(card)) << "the card that asked hides, " << label;
            // Without a video the offer is still granted, the notice appears, and a load is
            // requested in place of a showing.
            EXPECT_EQ(w.active(kPopups + "VideoNotAvailable"), !ready) << label;
            EXPECT_EQ(w.adCount("rewarded 5"), ready ? 1 : 0) << label;
            EXPECT_EQ(w.adCount("load-rewarded 5"), ready ? 0 : 1) << label;
            if (ready) {
                // The video then plays to its end: the store grants the same reward again.
                Settings::setInt("unlockedlevel", 3);
                // The extra 0.2 seconds carries the clock past the video's end, so its completion
                // has been handled before the check.
                w.seconds(eng::AdService::kRewardedSeconds + 0.2);
                const bool opensLevels = o.reward == Store::AllLevels || o.reward == Store::Everything;
                // The level count was put to 3 between the two grants, so the second one can be
                // seen. Offers that open levels bring it back to 10; the truck and train offers
                // leave the 3 alone.
                EXPECT_EQ(Settings::getInt("unlockedlevel"), opensLevels ? 10 : 3) << label;
            }
        }
    }
}

TEST(Store, TakenOffersStayHiddenOnLaterVisits) {
    // The saved item2 belongs to the truck offer, so that card is hidden on the very first visit
    // while the level card still shows.
    MenuWorld w(Fill::None, [] { Settings::setInt("item2", 1); });
    w.ui().Store_Open(0);
    w.frame();
    EXPECT_TRUE(w.active(kScreens + "Store/Offers/AllLevels"));
    EXPECT_FALSE(w.active(kScreens + "Store/Offers/AllTrucks"));
    EXPECT_EQ(w.click(kScreens + "Store/Offers/Everything/Watch"), "");
    // One press on Everything empties the list: all four cards go at once, including those that
    // were not pressed.
    for (const char* c : {"AllLevels", "AllTrucks", "AllTrains", "Everything"})
        EXPECT_FALSE(w.active(kScreens + "Store/Offers/" + c)) << c;

    // The next run of the menu shows no offers at all.
    w.engine.loadSceneNow("MainMenu");
    // The scene has been loaded again over the same saved values, so the offers stay taken beyond
    // the life of the menu's objects.
    w.frame();
    w.ui().Store_Open(0);
    w.frame();
    for (const char* c : {"AllLevels", "AllTrucks", "AllTrains", "Everything"})
        EXPECT_FALSE(w.active(kScreens + "Store/Offers/" + c)) << c;
}

// The store has already been shown once in this session with the card visible. The offer is then
// taken elsewhere, so the next opening must read the item keys again and not reuse its earlier
// state.
TEST(Store, AnOfferTakenFromACarouselIsHiddenOnTheNextStoreVisit) {
    struct Case {
        int level;
        const char* carousel;
        const char* popup;
        const char* card;
    };
    for (Case c : {Case{0, "TruckSelection", "UnlockAllTrucks", "AllTrucks"},
                   Case{1, "TrainSelection", "UnlockAllTrains", "AllTrains"}}) {
        // With five levels unlocked both cases get past the lock rule; level 0 leads to the trucks
        // and level 1 to the trains.
        MenuWorld w(Fill::None, [] { Settings::setInt("unlockedlevel", 5); });
        // The first visit of the session shows every offer.
        EXPECT_EQ(w.click(kScreens + "Main/Store"), "");
        EXPECT_TRUE(w.active(kScreens + "Store/Offers/" + c.card)) << c.card;
        EXPECT_EQ(w.click(kScreens + "Store/Back"), "");

        w.enterLevel(c.level);
        EXPECT_EQ(w.click(kScreens + c.carousel + "/UnlockAll"), "");
        EXPECT_EQ(w.click(kPopups + c.popup + "/Card/Watch"), "");
        // No video is ready, so the notice follows the grant and is closed before the store is
        // opened again.
        EXPECT_EQ(w.click(kPopups + "VideoNotAvailable/Card/Ok"), "");
        ASSERT_EQ(Settings::getInt("item" + std::to_string(c.level == 0 ? Store::AllTrucks : Store::AllTrains)), 1);

        w.ui().Store_Open(w.screen());
        w.frame();
        ASSERT_EQ(w.screen(), UI_Handler::StoreScreen);
        EXPECT_FALSE(w.active(kScreens + "Store/Offers/" + c.card)) << "taken since the last visit: " << c.card;
        // Only the taken offer may vanish; refreshing the cards must not hide the ones that are
        // still available.
        for (const char* other : {"AllLevels", "Everything"})
            EXPECT_TRUE(w.active(kScreens + "Store/Offers/" + other)) << other << " is still on offer";
    }
}

TEST(Store, UnlockEverythingPressedDirectlyOnAFreshStoreFirstOnlyPlaysAVideo) {
    MenuWorld w(Fill::Ready);
    w.ui().Store_Open(0);
    w.frame();
    w.ui().store->UnlockAllGame();
    EXPECT_EQ(Settings::getInt("everythingUnlocked"), 0);
    EXPECT_EQ(w.adCount("rewarded 5"), 1);
    // No time passes between the two presses, so the first video cannot have ended. It is the
    // second press itself that grants everything.
    w.ui().store->UnlockAllGame();
    EXPECT_EQ(Settings::getInt("everythingUnlocked"), 1);
}

TEST(Store, AVehicleVideoCountsOnceWhenAskedAndAgainWhenItCompletesWhileTheStoreListens) {
    MenuWorld w(Fill::Ready, [] { Settings::setInt("unlockedlevel", 5); });
    w.enterLevel(1);
    // One step moves from the first train to the second, index 1. That is why the counter is
    // unlockCount1 while the flag checked at the end is c2.
    w.click(kScreens + "TrainSelection/Next");
    w.seconds(eng::AdService::kInterstitialMinSeconds + 0.2); // the interstitial of Play closes
    // The store screen's component listens only while it is shown; here it is made to listen.
    w.ui().store->object()->setActive(true);
    w.ui().GiveReward(Store::TrainVideo);
    EXPECT_EQ(Settings::getInt("unlockCount1"), 1) << "granted when asked";
    w.seconds(eng::AdService::kRewardedSeconds + 0.2);
    EXPECT_EQ(Settings::getInt("unlockCount1"), 2) << "and again by the completed video";

    // With the store screen hidden, as in play, a video counts once.
    w.ui().store->object()->setActive(false);
    w.ui().GiveReward(Store::TrainVideo);
    // The video runs to its end here too, but the hidden component does not hear it. The counter
    // goes from 2 to 3 by the asking alone, where the listening case added two.
    w.seconds(eng::AdService::kRewardedSeconds + 0.2);
    EXPECT_EQ(Settings::getInt("unlockCount1"), 3);
    EXPECT_EQ(Settings::getInt("c2"), 1);
}

TEST(Store, UnlockAllPanelsOfTheCarouselsGrantTheirOfferAndClose) {
    struct Case {
        const char* opener;
        const char* panel;
        const Keys* keys;
    };
    for (Case c : {Case{"TruckSelection/UnlockAll", "UnlockAllTrucks", &kTruckFlags},
                   Case{"TrainSelection/UnlockAll", "UnlockAllTrains", &kTrainFlags}}) {
        MenuWorld w(Fill::None, [] { Settings::setInt("unlockedlevel", 5); });
        // The panel decides the level: 0 opens the truck carousel and 1 the train carousel. Index
        // 1 needs more than one unlocked level, hence the 5 above.
        w.enterLevel(std::string(c.panel) == "UnlockAllTrucks" ? 0 : 1);
        EXPECT_EQ(w.click(kScreens + c.opener), "");
        EXPECT_TRUE(w.active(kPopups + c.panel));
        EXPECT_EQ(w.click(kPopups + c.panel + "/Card/Watch"), "");
        allOf(*c.keys, 1, c.panel);
        EXPECT_FALSE(w.active(kPopups + c.panel)) << c.panel;
    }
}

// Since indexes start at 0, the first locked level has the same number as the unlocked count: with
// 3 unlocked it is index 3, the fourth row. From 5 upwards none of the five rows is locked and no
// button shows.
TEST(LevelVideo, TheButtonSitsOnTheFirstLockedLevelAndOpensIt) {
    struct Case {
        int unlocked;
        Fill fill;
        int shownOn; // level index whose button shows, -1 for none
        bool interactable;
    };
    for (Case c : {Case{1, Fill::Ready, 1, true}, Case{3, Fill::None, 3, false}, Case{4, Fill::Ready, 4, true},
                   Case{5, Fill::Ready, -1, false}, Case{10, Fill::Ready, -1, false}}) {
        MenuWorld w(c.fill, [&] { Settings::setInt("unlockedlevel", c.unlocked); });
        w.ui().OnPlayClicked(false);
        w.frame();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(w.active(kScreens + "LevelSelection/Levels/Level" + std::to_string(i + 1) + "/Video"), i == c.shownOn)
                << "unlocked " << c.unlocked << " level " << i;
        if (c.shownOn < 0) continue;
        const std::string button = kScreens + "LevelSelection/Levels/Level" + std::to_string(c.shownOn + 1) + "/Video";
        EXPECT_EQ(w.find(button)->getComponent<eng::Button>()->interactable, c.interactable);
        // Without a ready video the button stays visible on its row but takes no press, so there
        // is no reward to follow.
        if (!c.interactable) {
            EXPECT_NE(w.click(button), "") << "a greyed-out button cannot be pressed";
            continue;
        }
        EXPECT_EQ(w.click(button), "");
        EXPECT_EQ(w.adCount("rewarded 5"), 1);
        EXPECT_EQ(Settings::getInt("unlockedlevel"), c.unlocked) << "nothing before the video ends";
        w.seconds(eng::AdService::kRewardedSeconds + 0.2);
        // The count rises by one only when the video completes, unlike the store's offers, which
        // are granted on asking.
        EXPECT_EQ(Settings::getInt("unlockedlevel"), c.unlocked + 1);
        EXPECT_TRUE(eng::logContains("Complete Reward Complete"));
        // Cutting the six characters of "/Video" from the path leaves the level's row, whose label
        // shows once the level is open.
        EXPECT_TRUE(w.active(button.substr(0, button.size() - 6) + "/Label")) << "the level is open now";
    }
}

// Both components hear every completed video. The level component must know whether it started the
// one that ended, or store videos would open levels too.
TEST(LevelVideo, OnlyTheComponentThatStartedAVideoOpensALevelWhenBothListen) {
    MenuWorld w(Fill::Ready, [] { Settings::setInt("unlockedlevel", 2); });
    w.ui().OnPlayClicked(false);
    w.ui().store->object()->setActive(true); // the store listens too
    w.frame();
    // A video asked for by the store: the level component ignores its completion.
    w.ui().GiveReward(Store::AllTrucks);
    w.seconds(eng::AdService::kRewardedSeconds + 0.2);
    EXPECT_EQ(Settings::getInt("unlockedlevel"), 2);
    // A level video: both handlers run; the store repeats its last reward.
    Settings::setInt("t3", 0);
    w.find(kScreens + "LevelSelection/Levels")->getComponent<RewardedVideoManger>()->ShowRewardedVideo();
    w.seconds(eng::AdService::kRewardedSeconds + 0.2);
    EXPECT_EQ(Settings::getInt("unlockedlevel"), 3);
    // The flag was cleared just before, so a 1 here shows that the store handled the level's video
    // too and granted its last reward, all trucks, once more.
    EXPECT_EQ(Settings::getInt("t3"), 1);
}

TEST(AdHooks, BannerListnerAndMainscriptPassThePlacementsOn) {
    MenuWorld w;
    auto* hooks = w.find("MenuManager")->getComponent<BannerListner>();
    ASSERT_NE(hooks, nullptr);
    // The menu's start has already made ad calls. Remembering the length lets the test compare
    // only what the hooks add.
    const size_t before = w.adHistory().size();
    hooks->ShowRectBanner(3);
    hooks->HideRect();
    hooks->DestroyAllBanners();
    hooks->ShowInterstitial(2);
    w.find("MenuManager")->getComponent<mainscript>()->Showad(4);
    // The order counts as well as the content: the old banner is hidden before banner 3 is shown.
    // The list ends with interstitial 2, so the Showad call after it adds no entry.
    const std::vector<std::string> want = {"hide-banner", "banner 3", "hide-banner", "banner 0", "hide-banner",
                                           "interstitial 2"};
    EXPECT_EQ(std::vector<std::string>(w.adHistory().begin() + long(before), w.adHistory().end()), want);
}

} // namespace
} // namespace menu_test
