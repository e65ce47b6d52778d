// Input in a real window loop (SDL's offscreen video driver): scripted keys, clicks and gamepad
// presses are pushed into SDL's event queue, and a press and release that both land before one
// frame still count.
#include "engine/render/gl_context.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("tankline-window-input-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(std::rand()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};

size_t filesIn(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(WindowInput, ClicksAndTapsShorterThanAFrameAreNeverLost) {
    if (!eng::GlContext::offscreenAvailable()) GTEST_SKIP() << "no offscreen GL context here";
    Folder t;
    // The level-selection arrow steps the chosen level once per press: one tap is level 2
    // (index 1), two taps pushed together are two steps more.
    const std::string menu = t.write("menu.txt", R"(wait 0.5
tap MenuCanvas/Screens/Main/Play
wait 2.5
tap AdOverlay/Interstitial/Card/Close
wait 0.3
tap MenuCanvas/Screens/LevelSelection/Preview/Next
wait 0.3
expect state /run/levels 1
tap MenuCanvas/Screens/LevelSelection/Preview/Next
tap MenuCanvas/Screens/LevelSelection/Preview/Next
wait 0.3
expect state /run/levels 3
quit
)");
    auto r = testing_support::runTanklineWindowed("--scene MainMenu --data-dir " + (t.path / "menu").string() +
                                                  " --script " + menu);
    EXPECT_EQ(r.code, 0) << r.err;

    const std::string shots = t.write("shots.txt", R"(wait 1
key tap f9
wait 0.3
key tap f9
key tap f9
wait 0.3
quit
)");
    r = testing_support::runTanklineWindowed("--level 1 --data-dir " + (t.path / "level").string() + " --script " + shots);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(filesIn(t.path / "level" / "screenshots"), 3u) << r.err;
}

} // namespace
