// The whole game by keyboard alone and by gamepad alone, in a real window loop (SDL's offscreen
// driver): the script's keys are pushed into SDL's event queue and its gamepad is SDL's virtual
// joystick. From the first launch's consent through the menu into level 1 (a straight road to
// its goal), pause and resume, the result and NEXT.
#include "../engine/storage/temp_folder.h"
#include "../support/free_levels.h"
#include "../support/run_game.h"
#include "engine/render/gl_context.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::runTanklineWindowed;
using testing_support::TempFolder;
using testing_support::writeFile;

// The same walk for both devices, each step given as that device's press.
struct Presses {
    std::string ok, back, down, pause, drive, stop;
};

std::string walk(const Presses& p) {
    return "wait 0.5\n"
           "expect state /focus/focused ConsentCanvas/TermsPanel/Card/Accept\n" + p.ok +
           "wait 10.5\n"
           "expect scene MainMenu\n"
           "expect state /focus/focused MenuCanvas/Screens/Main/Play\n"
           // The back key opens the exit dialog (behind its interstitial): focus stays inside
           // each in turn, and comes back to PLAY when the dialog is answered No.
           + p.back + "wait 2.2\n"
           "expect state /focus/focused AdOverlay/Interstitial/Card/Close\n" + p.down + p.ok +
           "wait 0.3\n"
           "expect state /focus/focused MenuCanvas/Popups/ExitDialog/No\n" + p.down +
           "wait 0.1\n"
           "expect state /focus/focused MenuCanvas/Popups/ExitDialog/No\n" + p.ok +
           "wait 0.3\n"
           "expect state /menu/popups []\n"
           "expect state /focus/focused MenuCanvas/Screens/Main/Play\n" + p.ok +
           "wait 2.2\n"
           "expect state /focus/focused AdOverlay/Interstitial/Card/Close\n" + p.ok +
           "wait 0.3\n"
           "expect state /focus/focused MenuCanvas/Screens/LevelSelection/Select\n" + p.ok +
           "wait 0.3\n"
           "expect state /menu/screenName TruckSelection\n"
           "expect state /focus/focused MenuCanvas/Screens/TruckSelection/Stats/Select\n" + p.ok +
           "wait 7.5\n"
           "expect scene Gameplay\n"
           "expect state /focus/focused LevelCanvas/Panels/Briefing/Ok\n" + p.ok +
           "wait 0.3\n"
           "expect state /level/state running\n"
           "expect state /focus/focused null\n" + p.drive +
           "wait 2\n" + p.pause +
           "wait 0.3\n"
           "expect state /level/state paused\n"
           "expect state /focus/focused LevelCanvas/Panels/Pause/Resume\n" + p.pause +
           "wait 0.3\n"
           "expect state /level/state running\n"
           "wait 25\n"
           "expect state /level/state completed\n" + p.stop +
           "expect state /focus/focused LevelCanvas/Panels/Result/CompleteButtons/Next\n" + p.ok +
           "wait 5.5\n"
           "expect scene Gameplay\n"
           "expect state /run/levels 1\n"
           "quit\n";
}

struct Device {
    const char* name;
    Presses presses;
};

class KeyboardAndGamepad : public ::testing::TestWithParam<Device> {};

TEST_P(KeyboardAndGamepad, PlaysFromTheFirstLaunchToTheNextLevel) {
    if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    const Device& d = GetParam();
    testing_support::FreeLevels levels;
    TempFolder t;
    writeFile(t / "walk.txt", walk(d.presses));
    auto got = runTanklineWindowed("--levels-dir " + levels.path() + " --data-dir " + t / "data" + " --script " +
                                   t / "walk.txt", 150);
    EXPECT_EQ(got.code, 0) << got.err.substr(got.err.size() > 2000 ? got.err.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Alone, KeyboardAndGamepad,
    ::testing::Values(Device{"Keyboard", {"key tap return\n", "key tap escape\n", "key tap down\n", "key tap escape\n",
                                          "key down w\n", "key up w\n"}},
                      Device{"Gamepad", {"pad tap a\n", "pad tap b\n", "pad tap down\n", "pad tap start\n",
                                         "pad axis rt 1\n", "pad axis rt 0\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
