// A player's whole way through the menu, in process and as a scripted run of the game binary.
#include "menu_world.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace menu_test {
namespace {

// Takes the menu from its main screen into a level in two ways: in process, comparing the
// settings, run state, ad calls and events left behind, and by launching the game binary with a
// script. For the second, runScript writes the steps to a file, runs the program and returns its
// exit code, while slurp reads the captured output to decide on a skip or to explain a failure. In
// both, a step relies on the screen left by the one before it, so the order of the clicks matters.
TEST(FullPass, FromTheMainScreenIntoALevelWithTheAdsAndEventsOfEachStep) {
    MenuWorld w(eng::AdService::Fill::Ready, [] {
        Settings::setInt("unlockedlevel", 4);
        // Enough for the truck at 1000 coins, leaving the 500 checked below.
        Settings::setInt("money", 1500);
    });
    const std::vector<std::string> clicks = {
        "Screens/Main/Store", "Screens/Store/Back",                       // look at the offers
        "Screens/Main/Settings", "Screens/Settings/Card/Steering/Tilt", "Screens/Settings/Back",
        "Screens/Main/Exit", "Popups/ExitDialog/No",                      // changed their mind
        "Screens/Main/Play",                                              // interstitial 1
        "Screens/LevelSelection/Preview/Next", "Screens/LevelSelection/Preview/Next",
        "Screens/LevelSelection/Preview/Next", "Screens/LevelSelection/Select", // level 4: truck, then train
        "Screens/TruckSelection/Next", "Screens/TruckSelection/Stats/Buy",      // 1000 of 1500 coins
        "Screens/TruckSelection/Stats/Select",
        "Screens/TrainSelection/Next", "Screens/TrainSelection/Stats/Select",   // locked: pop-up
        "Popups/TrainLocked/Card/Close", "Screens/TrainSelection/Prev", "Screens/TrainSelection/Stats/Select",
    };
    for (const auto& c : clicks) {
        // Stops at the first click that fails, since the later ones would miss their screens and
        // hide the real cause.
        ASSERT_EQ(w.click("MenuCanvas/" + c), "") << c;
        w.frames(5);
    }
    EXPECT_TRUE(w.active("MenuCanvas/Loading"));
    // Outlasts the loading bars, which need about six and a half seconds before the scene may
    // change.
    w.seconds(7);
    EXPECT_EQ(w.engine.sceneManager().activeSceneName(), "Gameplay");
    // Indexes count from zero, so level 4 is 3 and the second truck is 1. The train is 0 because
    // the locked one was stepped away from before confirming.
    EXPECT_EQ(Level_Manager::levels, 3);
    EXPECT_EQ(Level_Manager::truck, 1);
    EXPECT_EQ(Level_Manager::train, 0);
    EXPECT_EQ(Settings::getInt("money"), 500);
    // Confirming the truck also stores its index as the texture to paint.
    EXPECT_EQ(Settings::getInt("truckTexture"), 1);
    EXPECT_EQ(Settings::getInt("controlUsed"), 1);

    // The privacy managers of the menu and the level hand the answer in force to the ad service
    // (none is saved here); the level hides the menu's banner.
    EXPECT_EQ(w.adHistory(), (std::vector<std::string>{"initialise consent", "initialise no-consent", "banner 0",
                                                       "interstitial 6", "interstitial 1", "initialise no-consent",
                                                       "hide-banner"}));
    // A confirmed train starts the loading before its own event.
    EXPECT_EQ(w.events(), (std::vector<std::string>{kMainOpened, kLevelsOpened, kCarouselOpened, kVehicleConfirmed,
                                                    kGameplayOpened, kVehicleConfirmed, "Level 4 Started Level 4 Started"}));
}

std::string slurp(const std::string& path) { return testing_support::readFile(path); }

// Both output streams go to out.txt, which each run overwrites, so the file describes the latest
// run only. A program that ends without a normal exit, such as through a signal, gives -1 and
// can't be mistaken for success.
int runScript(const testing_support::TempFolder& t, const std::string& text) {
    const std::string script = t / "menu.txt";
    testing_support::writeFile(script, text);
    const std::string cmd = std::string(TANKLINE_BIN) + " --headless --scene MainMenu --data-dir " + t.path() +
                            " --script " + script + " > " + (t / "out.txt") + " 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FullPass, AScriptDrivesTheMenuByObjectPaths) {
    testing_support::TempFolder t;
    // A one-click script tries out the runner first. The test is skipped only if that run fails
    // and its output names the unknown step; after any other failure the full script still runs
    // and reports it.
    if (runScript(t, "click MenuCanvas/Screens/Main/Play\n") != 0 &&
        slurp(t / "out.txt").find("unknown step \"click\"") != std::string::npos)
        GTEST_SKIP() << "this build's script runner has no UI steps";
    // The data folder starts without progress, so Level2 and the second truck are locked and each
    // opens its pop-up. Prev returns to the free first truck before the last Select, and the final
    // wait of 7 seconds outlasts the loading bars.
    const int code = runScript(t, R"(# through the menu to a level, as docs/automation.md describes
wait 0.2
expect state /menu/screenName Main
click MenuCanvas/Screens/Main/Play
expect state /menu/screen 1
wait 2.1
click MenuCanvas/Screens/LevelSelection/Levels/Level2
click MenuCanvas/Screens/LevelSelection/Select
expect state /menu/popups/0 LevelLocked
key tap escape
wait 0.1
expect state /menu/popups []
click MenuCanvas/Screens/LevelSelection/Levels/Level1
click MenuCanvas/Screens/LevelSelection/Select
expect state /menu/screenName TruckSelection
click MenuCanvas/Screens/TruckSelection/Next
click MenuCanvas/Screens/TruckSelection/Stats/Select
expect active MenuCanvas/Popups/TruckLocked
# the interstitial that Play showed is gone after two seconds; then a video is ready
wait 2.5
click-text "WATCH VIDEO"
expect state /menu/popups/0 TruckLocked
wait 5.2
click MenuCanvas/Popups/TruckLocked/Card/Close
click MenuCanvas/Screens/TruckSelection/Prev
click MenuCanvas/Screens/TruckSelection/Stats/Select
expect active MenuCanvas/Loading
wait 7
expect scene Gameplay
expect state /run/levels 0
)");
    EXPECT_EQ(code, 0) << slurp(t / "out.txt");
}

} // namespace
} // namespace menu_test
