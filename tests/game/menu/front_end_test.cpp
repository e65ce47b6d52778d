// What a player meets on the menu beyond its screens: the privacy button, offers that are gone
// once taken, pop-ups over pop-ups and the yard that shows the current choice.
#include "menu_world.h"

#include "engine/ui/canvas.h"
#include "game/menu/showcase.h"

namespace menu_test {
namespace {

using Fill = eng::AdService::Fill;

// The consent panel has a canvas of its own, outside the menu's screens and pop-ups, so neither
// kScreens nor kPopups goes in front.
const std::string kTerms = "ConsentCanvas/TermsPanel";

TEST(Privacy, TheSettingsScreenReopensTheConsentAndTheNewAnswerIsStoredAndHandedOver) {
    MenuWorld w(Fill::Ready, [] {
        Settings::setInt("TermsShown", 1);
        Settings::setInt("userConsent", 1);
    });
    // The menu hands over the answer in force, not a blank refusal.
    EXPECT_TRUE(w.ads->consent());
    EXPECT_FALSE(w.active(kTerms));

    EXPECT_EQ(w.click(kScreens + "Main/Settings"), "");
    EXPECT_EQ(w.click(kScreens + "Settings/Card/Privacy/PrivacyButton"), "");
    ASSERT_TRUE(w.active(kTerms));
    // A click returns an empty string when it lands and a non-empty one when it doesn't, so this
    // line expects it to be blocked.
    EXPECT_NE(w.click(kScreens + "Settings/Back"), "") << "the open panel covers the menu";

    struct Answer {
        const char* button;
        int stored;
    };
    // Decline comes first because the saved answer is 1: each of the two answers then changes the
    // stored value, 1 to 0 and back to 1, and a button that did nothing would be noticed.
    for (Answer a : {Answer{"Decline", 0}, Answer{"Accept", 1}}) {
        // The panel is still open from the check above on the first pass. The first answer closes
        // it, so the second pass has to open it again.
        if (!w.active(kTerms)) {
            EXPECT_EQ(w.click(kScreens + "Settings/Card/Privacy/PrivacyButton"), "");
        }
        EXPECT_EQ(w.click(kTerms + "/Card/" + a.button), "") << a.button;
        EXPECT_EQ(Settings::getInt("userConsent", -1), a.stored) << a.button;
        EXPECT_EQ(w.ads->consent(), a.stored == 1) << a.button;
        EXPECT_FALSE(w.active(kTerms)) << a.button;
    }
    // Long enough for a delayed load to show itself; the handler's own loading sequence takes
    // about six and a half seconds.
    w.seconds(12);
    EXPECT_EQ(w.engine.sceneManager().activeSceneName(), "MainMenu") << "an answer in the menu loads nothing";
    EXPECT_EQ(w.screen(), UI_Handler::SettingsScreen);
}

// Each case saves one key and lists the buttons it must hide: "item2" the trucks' button, "item3"
// the trains' button, "everythingUnlocked" all three, and "item1" none of them.
TEST(Offers, EachUnlockButtonHidesOnceItsOfferIsTaken) {
    struct Case {
        const char* key;
        bool mainHidden, trucksHidden, trainsHidden;
    };
    for (Case c : {Case{"item2", false, true, false}, Case{"item3", false, false, true},
                   Case{"everythingUnlocked", true, true, true}, Case{"item1", false, false, false}}) {
        MenuWorld w(Fill::None, [&] {
            Settings::setInt("unlockedlevel", 5);
            Settings::setInt(c.key, 1);
        });
        // Read before enterLevel, which leaves the main screen and would make its button inactive
        // whatever was saved.
        EXPECT_EQ(w.active(kScreens + "Main/UnlockEverything"), !c.mainHidden) << c.key;
        w.enterLevel(3); // trucks, then trains
        EXPECT_EQ(w.active(kScreens + "TruckSelection/UnlockAll"), !c.trucksHidden) << c.key;
        // The first truck is owned, so confirming it moves on to the train screen, where the last
        // button can be read.
        EXPECT_EQ(w.click(kScreens + "TruckSelection/Stats/Select"), "");
        EXPECT_EQ(w.active(kScreens + "TrainSelection/UnlockAll"), !c.trainsHidden) << c.key;
    }
}

// The previous test saves the offers before the menu opens. Here the truck screen stays open
// throughout, so its button has to react to the unlock without being shown anew.
TEST(Offers, TakingAnOfferOnScreenHidesItsButtonAtOnce) {
    MenuWorld w(Fill::None);
    w.enterLevel(0);
    ASSERT_TRUE(w.active(kScreens + "TruckSelection/UnlockAll"));
    EXPECT_EQ(w.click(kScreens + "TruckSelection/UnlockAll"), "");
    // Without an ad to show, Watch opens the VideoNotAvailable pop-up, and the offer counts as
    // taken once Ok is clicked.
    EXPECT_EQ(w.click(kPopups + "UnlockAllTrucks/Card/Watch"), "");
    EXPECT_EQ(w.click(kPopups + "VideoNotAvailable/Card/Ok"), "");
    EXPECT_FALSE(w.active(kScreens + "TruckSelection/UnlockAll"));
}

TEST(Offers, WithEveryOfferTakenTheStoreSaysSoAndStillLeadsBack) {
    MenuWorld w(Fill::None);
    EXPECT_EQ(w.click(kScreens + "Main/Store"), "");
    EXPECT_FALSE(w.active(kScreens + "Store/AllUnlocked")) << "offers are still on show";
    EXPECT_EQ(w.click(kScreens + "Store/Offers/AllLevels/Watch"), "");
    EXPECT_EQ(w.click(kPopups + "VideoNotAvailable/Card/Ok"), "");
    EXPECT_FALSE(w.active(kScreens + "Store/AllUnlocked")) << "three offers are left";
    // Everything covers the three remaining offers at once, so the notice must appear after two
    // purchases and not four.
    EXPECT_EQ(w.click(kScreens + "Store/Offers/Everything/Watch"), "");
    EXPECT_EQ(w.click(kPopups + "VideoNotAvailable/Card/Ok"), "");
    EXPECT_TRUE(w.active(kScreens + "Store/AllUnlocked"));
    EXPECT_EQ(w.text(kScreens + "Store/AllUnlocked/Title"), "EVERYTHING IS UNLOCKED");
    EXPECT_EQ(w.click(kScreens + "Store/Back"), "");
    EXPECT_EQ(w.screen(), UI_Handler::MainScreen);
    EXPECT_FALSE(w.active(kScreens + "Main/UnlockEverything"));

    // A later visit opens on the notice too.
    w.engine.loadSceneNow("MainMenu");
    w.frame();
    EXPECT_EQ(w.click(kScreens + "Main/Store"), "");
    EXPECT_TRUE(w.active(kScreens + "Store/AllUnlocked"));
}

// A missing object or one without a CanvasGroup reads as 1, fully visible. A result of 1 therefore
// doesn't prove that the pop-up exists, which is why the test asserts that it is active first.
float alphaOf(MenuWorld& w, const std::string& path) {
    eng::Object* o = w.find(path);
    auto* g = o ? o->getComponent<eng::CanvasGroup>() : nullptr;
    return g ? g->alpha : 1.0f;
}

// The lower pop-up is hidden through its alpha alone and stays active. Closing the upper one can
// then bring it back as it was, without opening it again.
TEST(Popups, APopupOverAnotherHidesTheOneUnderItUntilItCloses) {
    MenuWorld w(Fill::None);
    w.enterLevel(0);
    // Steps to truck index 1, which is locked in a fresh profile, so that Select opens the pop-up.
    EXPECT_EQ(w.click(kScreens + "TruckSelection/Next"), "");
    EXPECT_EQ(w.click(kScreens + "TruckSelection/Stats/Select"), "");
    ASSERT_TRUE(w.active(kPopups + "TruckLocked"));
    EXPECT_EQ(alphaOf(w, kPopups + "TruckLocked"), 1.0f);
    EXPECT_EQ(w.click(kPopups + "TruckLocked/Card/Buy"), ""); // no coins
    ASSERT_TRUE(w.active(kPopups + "TruckNoCoins"));
    EXPECT_TRUE(w.active(kPopups + "TruckLocked")) << "still open, under the new one";
    EXPECT_EQ(alphaOf(w, kPopups + "TruckLocked"), 0.0f);
    EXPECT_EQ(alphaOf(w, kPopups + "TruckNoCoins"), 1.0f);
    EXPECT_EQ(w.click(kPopups + "TruckNoCoins/Card/Close"), "");
    EXPECT_EQ(alphaOf(w, kPopups + "TruckLocked"), 1.0f) << "back on top, shown again";
}

TEST(Showcase, TheMainScreenShowsTheChoiceEachTimeItOpens) {
    MenuWorld w(Fill::None, [] {
        // Flags count from one and the yard from zero: "t3" is shown as truck 2 and "c2" as train
        // 1.
        Settings::setInt("t3", 1);
        Settings::setInt("c2", 1);
        Settings::setInt("unlockedlevel", 5);
    });
    // The pointer stays usable to the end because the menu scene isn't reloaded; its screens are
    // only shown and hidden.
    auto* yard = w.find(kScreens + "Main/Showcase")->getComponent<Showcase>();
    EXPECT_EQ(yard->shownTruck(), 0);
    EXPECT_EQ(yard->shownTrain(), 0);

    w.enterLevel(3);
    EXPECT_EQ(w.click(kScreens + "TruckSelection/Next"), "");
    EXPECT_EQ(w.click(kScreens + "TruckSelection/Next"), ""); // truck 3, owned
    EXPECT_EQ(w.click(kScreens + "TruckSelection/Stats/Select"), "");
    EXPECT_EQ(w.click(kScreens + "TrainSelection/Next"), ""); // train 2, owned
    // Index 2 has no flag, so the Back that follows must return the choice to index 1, and the
    // yard must follow that corrected choice.
    EXPECT_EQ(w.click(kScreens + "TrainSelection/Next"), ""); // train 3, locked: left on show
    EXPECT_EQ(w.click(kScreens + "TrainSelection/Back"), "");
    EXPECT_EQ(w.click(kScreens + "TruckSelection/Back"), "");
    EXPECT_EQ(w.click(kScreens + "LevelSelection/Back"), "");
    ASSERT_EQ(w.screen(), UI_Handler::MainScreen);
    EXPECT_EQ(yard->shownTruck(), 2);
    EXPECT_EQ(yard->shownTrain(), 1) << "the last owned train, not the locked one left on show";
    // Replaced models are gone only after a frame has run. Counting sooner could include them,
    // while afterwards one truck and one train remain.
    w.frame();
    EXPECT_EQ(w.find(kScreens + "Main/Showcase")->children().size(), 2u) << "the old models are gone";
}

} // namespace
} // namespace menu_test
