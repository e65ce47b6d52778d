// The main menu's start, its screens and the moves between them.
#include "menu_world.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/services/links.h"

namespace menu_test {
namespace {

// The callback-free MenuWorld starts with nothing saved, so the values checked here come from the
// menu's own start. Reading with a default of -1 tells a written 0 from a missing key: a key that
// was never created would read as -1 and fail.
TEST(MenuStart, FirstLaunchCreatesTheSavedValuesAndOpensOnlyTheFirstLevel) {
    MenuWorld w;
    EXPECT_EQ(Settings::getInt("money", -1), 0);
    EXPECT_EQ(Settings::getInt("unlockedlevel"), 1);
    EXPECT_EQ(Settings::getInt("c1"), 1);
    EXPECT_EQ(Settings::getInt("t1"), 1);
    for (const char* key : {"soundStatus", "controlUsed"}) {
        EXPECT_TRUE(Settings::hasKey(key)) << key;
        EXPECT_EQ(Settings::getInt(key, -1), 0) << key;
    }
    // These must be absent, not merely 0: the first start writes flags for the first truck and the
    // first train alone.
    for (const char* key : {"c2", "t2", "everythingUnlocked"}) EXPECT_FALSE(Settings::hasKey(key)) << key;
    EXPECT_EQ(w.screen(), UI_Handler::MainScreen);
    EXPECT_EQ(w.text("MenuCanvas/TopBar/Coins/Amount"), "0000");
    EXPECT_EQ(w.adHistory().back(), "banner 0");
    EXPECT_EQ(w.events(), std::vector<std::string>{kMainOpened});
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);

    // Only level 1 goes on to vehicle selection.
    w.enterLevel(1);
    // Levels count from 0, so enterLevel(1) asks for the second one. With unlockedlevel at 1 the
    // rule "1 below 1" fails and the lock panel comes up. The button named Level1 below is index
    // 0, and 0 is below 1.
    EXPECT_TRUE(w.active(kPopups + "LevelLocked"));
    EXPECT_EQ(w.screen(), UI_Handler::LevelScreen);
    EXPECT_EQ(w.click(kPopups + "LevelLocked/Card/Ok"), "");
    EXPECT_EQ(w.click(kScreens + "LevelSelection/Levels/Level1"), "");
    EXPECT_EQ(w.click(kScreens + "LevelSelection/Select"), "");
    EXPECT_EQ(w.screen(), UI_Handler::TruckScreen);
}

TEST(MenuStart, SavedValuesSurviveAndTheConsentFlagIsReset) {
    // The callback stores its values before the menu's start code runs, as a returning player's
    // file would. The start may fill in missing keys but must leave these alone, except
    // fromConsent, which goes from 1 to 0.
    MenuWorld w(eng::AdService::Fill::Ready, [] {
        Settings::setInt("money", 0);
        Settings::setInt("unlockedlevel", 3);
        Settings::setInt("soundStatus", 1);
        Settings::setInt("fromConsent", 1);
    });
    EXPECT_EQ(Settings::getInt("money", -1), 0) << "a stored 0 is not a missing key";
    EXPECT_EQ(Settings::getInt("unlockedlevel"), 3);
    EXPECT_EQ(Settings::getInt("soundStatus"), 1);
    // The default of -1 shows that the flag is still stored and holds 0, rather than having been
    // removed.
    EXPECT_EQ(Settings::getInt("fromConsent", -1), 0);
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f) << "the frame applies the saved mute";
}

// Short amounts are padded with zeros to four places, and longer ones are not cut: 7 gives "0007"
// and 12345 keeps its five digits.
TEST(MenuStart, EveryCoinCounterShowsAtLeastFourDigits) {
    const std::vector<std::pair<int, std::string>> cases = {{0, "0000"}, {7, "0007"}, {900, "0900"}, {12345, "12345"}};
    MenuWorld w;
    for (const auto& [coins, shown] : cases) {
        Settings::setInt("money", coins);
        w.frame();
        // This stops the test if counters are missing; the loop below would otherwise pass without
        // checking them.
        ASSERT_GE(w.ui().moneyText.size(), 3u) << "the bar and both not-enough-coins pop-ups";
        for (auto& t : w.ui().moneyText) EXPECT_EQ(t->text, shown) << coins;
    }
}

// The index must be strictly below unlockedlevel. With 2 stored, indexes 0 and 1 open while 2 and
// 4 are refused; index 2 is the edge that would slip through if the comparison became "at most".
TEST(LevelSelection, TheChosenLevelMustBeBelowTheUnlockedCount) {
    struct Case {
        int level;
        bool opens;
    };
    for (Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{4, false}}) {
        MenuWorld w(eng::AdService::Fill::Ready, [] { Settings::setInt("unlockedlevel", 2); });
        w.enterLevel(c.level);
        // The choice is recorded even when the level is locked, so Level_Manager::levels alone
        // does not prove that a level may be played.
        EXPECT_EQ(Level_Manager::levels, c.level);
        EXPECT_EQ(w.active(kPopups + "LevelLocked"), !c.opens) << c.level;
        // Leaving the level screen is enough here, because index 0 leads to the trucks and index 1
        // to the trains.
        EXPECT_EQ(w.screen() != UI_Handler::LevelScreen, c.opens) << c.level;
        // The lock marks and labels follow the same rule.
        for (int i = 0; i < 5; ++i) {
            // Rows are named from 1 and indexes start at 0, so i = 2 is the row "Level3", the
            // first one with a lock when two levels are unlocked.
            const std::string row = kScreens + "LevelSelection/Levels/Level" + std::to_string(i + 1);
            EXPECT_EQ(w.find(row + "/Lock")->activeSelf(), i >= 2) << i;
            EXPECT_EQ(w.find(row + "/Label")->activeSelf(), i < 2) << i;
        }
    }
}

// Each level index leads to trucks only, to trucks and then trains, or to trains only. The table
// walks indexes 0 to 9 and adds 10 as the case that has no route.
TEST(LevelSelection, TheRoutingTableSendsEachLevelToItsVehicles) {
    struct Case {
        int level;
        int first;  // screen shown after the level is confirmed
        int second; // after the truck is confirmed (-1: straight to loading)
    };
    const std::vector<Case> cases = {
        {0, UI_Handler::TruckScreen, -1}, {5, UI_Handler::TruckScreen, -1},
        {3, UI_Handler::TruckScreen, UI_Handler::TrainScreen}, {4, UI_Handler::TruckScreen, UI_Handler::TrainScreen},
        {8, UI_Handler::TruckScreen, UI_Handler::TrainScreen}, {9, UI_Handler::TruckScreen, UI_Handler::TrainScreen},
        {1, UI_Handler::TrainScreen, -1}, {2, UI_Handler::TrainScreen, -1},
        {6, UI_Handler::TrainScreen, -1}, {7, UI_Handler::TrainScreen, -1},
        {10, UI_Handler::LevelScreen, -1}, // no such level: reported, nothing changes
    };
    for (const Case& c : cases) {
        // A count of 11 lets index 10 through the lock rule as well (10 is below 11). With a
        // smaller count the lock panel would stop it and the routing would never be asked about
        // the unknown level.
        MenuWorld w(eng::AdService::Fill::Ready, [] { Settings::setInt("unlockedlevel", 11); });
        w.ui().OnPlayClicked(false);
        // The index is set directly because the level screen has rows for five levels only, while
        // the routing also covers the later ones.
        Level_Manager::levels = c.level;
        w.ui().Onlevel_select();
        w.frame();
        EXPECT_EQ(w.screen(), c.first) << "level " << c.level;
        // The world is new for each case, so the count belongs to this one move: 1 for any known
        // route, 0 when the screen stays on the levels.
        EXPECT_EQ(w.count(kCarouselOpened), c.first == UI_Handler::LevelScreen ? 0 : 1) << "sent for every route, level " << c.level;
        // Only truck routes have a further step to check. Train routes and the unknown level are
        // finished here.
        if (c.first != UI_Handler::TruckScreen) continue;
        EXPECT_EQ(w.click(kScreens + "TruckSelection/Stats/Select"), "");
        // A second screen means the loading panel must still be hidden: for level 3 the truck is
        // confirmed, then the train screen follows. Without one, as for level 0, confirming the
        // truck goes straight to loading.
        if (c.second >= 0) {
            EXPECT_EQ(w.screen(), c.second) << c.level;
            EXPECT_FALSE(w.active("MenuCanvas/Loading"));
        } else {
            EXPECT_TRUE(w.active("MenuCanvas/Loading")) << c.level;
        }
    }
}

// Next from index 4 gives 0 and Prev from 0 gives 4; the two middle cases make sure that an
// ordinary step still moves by one.
TEST(LevelSelection, ArrowsWrapOverTheFiveOfferedLevels) {
    const std::vector<std::tuple<int, int, int>> cases = {{4, +1, 0}, {0, -1, 4}, {2, +1, 3}, {2, -1, 1}};
    for (auto [from, step, to] : cases) {
        MenuWorld w;
        w.ui().OnPlayClicked(false);
        w.ui().Onlevel_click(from);
        EXPECT_EQ(w.click(kScreens + std::string("LevelSelection/Preview/") + (step > 0 ? "Next" : "Prev")), "");
        EXPECT_EQ(Level_Manager::levels, to) << from << " " << step;
        // All five rows are checked, not just the new one, so a highlight or picture left on at
        // the old level fails the test.
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(w.ui().pressedImages[size_t(i)]->activeSelf(), i == to);
            EXPECT_EQ(w.ui().LevelImages[size_t(i)]->activeSelf(), i == to);
        }
    }
}

// Of the screens listed, only the level selection is left by the key, and only when no lock panel
// is open. On the main screen it opens the exit dialog; the carousels, weapons, store and settings
// stay where they are.
TEST(BackKey, DoesWhatEachScreenSays) {
    struct Case {
        const char* name;
        std::function<void(MenuWorld&)> open;
        int after;
        const char* popupAfter; // shown after the key, or null for none
    };
    const std::vector<Case> cases = {
        {"main", [](MenuWorld&) {}, UI_Handler::MainScreen, "ExitDialog"},
        {"levels", [](MenuWorld& w) { w.ui().OnPlayClicked(false); }, UI_Handler::MainScreen, nullptr},
        {"levels with lock panel",
         [](MenuWorld& w) {
             // A fresh start unlocks one level, so index 3 is refused and the lock panel is up
             // when the key arrives. The key then closes the panel and keeps the level screen.
             w.ui().OnPlayClicked(false);
             w.ui().Onlevel_click(3);
             w.ui().Onlevel_select();
         },
         UI_Handler::LevelScreen, nullptr},
        {"truck", [](MenuWorld& w) { w.enterLevel(0); }, UI_Handler::TruckScreen, nullptr},
        {"train", [](MenuWorld& w) { w.ui().OnShipNavigation(); }, UI_Handler::TrainScreen, nullptr},
        {"weapon",
         [](MenuWorld& w) {
             w.ui().OnShipNavigation();
             w.ui().OnCharacterSelect();
         },
         UI_Handler::WeaponScreen, nullptr},
        {"store", [](MenuWorld& w) { w.ui().Store_Open(0); }, UI_Handler::StoreScreen, nullptr},
        {"settings", [](MenuWorld& w) { w.ui().OnSettingOpen(); }, UI_Handler::SettingsScreen, nullptr},
    };
    for (const Case& c : cases) {
        MenuWorld w;
        c.open(w);
        w.frame();
        // Getting to a screen may already have shown interstitials, so the count is taken just
        // before the key and only the difference is checked.
        const int interstitials = w.adCount("interstitial 6");
        w.tap(eng::Key::Escape);
        EXPECT_EQ(w.screen(), c.after) << c.name;
        EXPECT_EQ(w.active(kPopups + "ExitDialog"), c.popupAfter != nullptr) << c.name;
        // The mask must go with the dialog; left on without it, it would block the menu's buttons.
        EXPECT_EQ(w.active("MenuCanvas/Mask"), c.popupAfter != nullptr) << c.name;
        EXPECT_FALSE(w.active(kPopups + "LevelLocked")) << c.name;
        EXPECT_EQ(w.adCount("interstitial 6") - interstitials, c.popupAfter ? 1 : 0) << c.name;
    }
}

TEST(BackKey, AGamepadsBackButtonCountsAsTheBackKey) {
    MenuWorld w;
    w.ui().OnPlayClicked(false);
    w.frame();
    // The button is held for one frame and released for the next, like a real press, so that it
    // does not stay down in the shared input state.
    eng::Input::setGamepadButton(eng::GamepadButton::Back, true);
    w.frame();
    eng::Input::setGamepadButton(eng::GamepadButton::Back, false);
    w.frame();
    EXPECT_EQ(w.screen(), UI_Handler::MainScreen);
}

TEST(ExitDialog, ShowsAnInterstitialEachTimeAndQuitsOnYes) {
    MenuWorld w;
    // The count must equal the round, 1 and then 2, so each opening adds exactly one interstitial
    // and answering No adds none.
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(w.click(kScreens + "Main/Exit"), "");
        EXPECT_TRUE(w.active(kPopups + "ExitDialog"));
        EXPECT_EQ(w.adCount("interstitial 6"), i);
        EXPECT_EQ(w.click(kPopups + "ExitDialog/No"), "");
        EXPECT_FALSE(w.active(kPopups + "ExitDialog"));
        EXPECT_FALSE(w.active("MenuCanvas/Mask"));
    }
    EXPECT_TRUE(eng::logContains("In exit"));
    EXPECT_FALSE(eng::Application::quitRequested());
    w.seconds(2.1); // the last interstitial is gone; while it is up it keeps the back key
    w.tap(eng::Key::Escape);
    EXPECT_EQ(w.click(kPopups + "ExitDialog/Yes"), "");
    EXPECT_TRUE(eng::Application::quitRequested());
    // The request is kept in static state that outlives this MenuWorld, so it is cleared before
    // later tests read it.
    eng::Application::clearQuitRequest();
}

TEST(ExitDialog, ItsBackdropShowsAndKeepsTheMenuUnderItFromBeingPressed) {
    MenuWorld w;
    EXPECT_EQ(w.click(kScreens + "Main/Exit"), "");
    w.seconds(2.1); // the interstitial is gone
    ASSERT_TRUE(w.active(kPopups + "ExitDialog"));
    EXPECT_TRUE(w.active("MenuCanvas/Mask"));
    // The refusal has to name the mask as the cause. A button that failed for some other reason,
    // such as a wrong path, would not satisfy the search.
    for (const char* under : {"Main/Store", "Main/Settings", "Main/Exit", "Main/UnlockEverything"})
        EXPECT_NE(w.click(kScreens + under).find("covered by MenuCanvas/Mask"), std::string::npos) << under;
    EXPECT_EQ(w.screen(), UI_Handler::MainScreen);
    EXPECT_EQ(w.click(kPopups + "ExitDialog/No"), "");
    w.frame();
    // The same Store button that was refused above now takes the press, so the mask is really gone
    // and not just the dialog.
    EXPECT_EQ(w.click(kScreens + "Main/Store"), "");
}

TEST(ExitDialog, TheBackKeyWhileItIsOpenAnswersNo) {
    MenuWorld w;
    w.tap(eng::Key::Escape);
    ASSERT_TRUE(w.active(kPopups + "ExitDialog"));
    w.seconds(2.1); // the interstitial it opened with keeps the back key while it is up
    w.tap(eng::Key::Escape);
    EXPECT_FALSE(w.active(kPopups + "ExitDialog"));
    EXPECT_FALSE(w.active("MenuCanvas/Mask"));
    // Still 1 from opening the dialog: closing it with the key shows no further interstitial, and
    // the key does not reopen it either.
    EXPECT_EQ(w.adCount("interstitial 6"), 1);
    EXPECT_EQ(w.screen(), UI_Handler::MainScreen);
    EXPECT_FALSE(eng::Application::quitRequested());
}

// The saved flag runs opposite to the volume: soundStatus 1 means muted, with volume and slider at
// 0, while 0 means sound on, with both at 1.
TEST(Settings, SoundFollowsTheListenerAndTheSavedFlag) {
    MenuWorld w;
    EXPECT_EQ(w.click(kScreens + "Main/Settings"), "");
    EXPECT_EQ(w.screen(), UI_Handler::SettingsScreen);
    const std::string sound = kScreens + "Settings/Card/Sound/";
    EXPECT_TRUE(w.active(sound + "Button/On"));
    EXPECT_FALSE(w.active(sound + "Button/Off"));

    EXPECT_EQ(w.click(sound + "Button"), "");
    EXPECT_EQ(Settings::getInt("soundStatus"), 1);
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    EXPECT_EQ(w.ui().soundSlider->value(), 0.0f);
    EXPECT_TRUE(w.active(sound + "Button/Off"));
    EXPECT_FALSE(w.active(sound + "Button/On"));

    // The switch beside the button toggles as well, and mirrors the state.
    EXPECT_EQ(w.click(sound + "Switch"), "");
    EXPECT_EQ(Settings::getInt("soundStatus"), 0);
    EXPECT_EQ(w.ui().soundSlider->value(), 1.0f);

    // The toggle decides by the listener's volume, not by the key; the next frame reapplies the key.
    Settings::setInt("soundStatus", 1);
    eng::AudioListener::setVolume(0.0f);
    w.ui().ToggleSound();
    EXPECT_EQ(Settings::getInt("soundStatus"), 0);
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
    Settings::setInt("soundStatus", 1);
    w.frame();
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
}

// The two buttons exclude each other: a press changes both sprites and stores 1 for tilt or 0 for
// drag, so the pictures and the saved mode cannot drift apart.
TEST(Settings, SteeringButtonsSwapTheirLooksAndRecordTheMode) {
    MenuWorld w;
    w.ui().OnSettingOpen();
    w.frame();
    const std::string steer = kScreens + "Settings/Card/Steering/";
    EXPECT_EQ(w.click(steer + "Tilt"), "");
    EXPECT_EQ(Settings::getInt("controlUsed"), 1);
    EXPECT_EQ(w.ui().Drag->sprite, w.ui().DragOff);
    EXPECT_EQ(w.ui().Tilt->sprite, w.ui().TiltOn);
    EXPECT_TRUE(eng::logContains("Tilt Pressed DragOff TiltOn"));
    EXPECT_EQ(w.click(steer + "Drag"), "");
    EXPECT_EQ(Settings::getInt("controlUsed"), 0);
    EXPECT_TRUE(eng::logContains("Drag Pressed DragOn TiltOff"));
    EXPECT_EQ(w.click(kScreens + "Settings/Back"), "");
    EXPECT_EQ(w.screen(), UI_Handler::MainScreen);
}

// Headless no browser takes an address: the card shows it instead, as where none is installed.
TEST(Links, MoreGamesAndRateUsOpenTheStorePagesOrShowTheirAddress) {
    MenuWorld w;
    for (const auto& [button, address] : {std::pair{"Main/MoreApps", eng::links::developerPage()},
                                          std::pair{"Main/RateUs", eng::links::gameDetailsPage()}}) {
        EXPECT_EQ(w.click(kScreens + button), "");
        EXPECT_TRUE(eng::logContains(std::string(address)));
        EXPECT_TRUE(w.active(kPopups + "Link")) << button;
        EXPECT_EQ(w.text(kPopups + "Link/Card/Address"), address);
        // Closing the card between rounds means the second button has to open it again, with its
        // own address.
        EXPECT_EQ(w.click(kPopups + "Link/Card/Ok"), "");
        EXPECT_FALSE(w.active(kPopups + "Link"));
    }
}

TEST(StoreScreen, ReturnsToTheScreenItWasOpenedFrom) {
    for (int from : {int(UI_Handler::MainScreen), int(UI_Handler::TruckScreen)}) {
        MenuWorld w;
        // Hiding comes before showing on purpose: when the starting screen is UI[0] itself, the
        // reverse order would leave it hidden.
        w.ui().UI[0]->setActive(false);
        w.ui().UI[size_t(from)]->setActive(true);
        // The argument is the screen to go back to. Store_Open is told it by the caller, and the
        // Back button must lead there rather than always to the main screen.
        w.ui().Store_Open(from);
        w.frame();
        EXPECT_EQ(w.screen(), UI_Handler::StoreScreen);
        EXPECT_EQ(w.click(kScreens + "Store/Back"), "");
        EXPECT_EQ(w.screen(), from);
    }
}

} // namespace
} // namespace menu_test
