// A run in a real window (a virtual X display) shows the picture a headless run renders: software
// GL draws the window's frames straight into its back buffer, and its screenshots come from there.
#include "engine/render/bitmap.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs `commands` (a shell script; $2 is `game`) in folder `t` with a virtual X display of its own.
void runOnVirtualDisplay(const testing_support::TempFolder& t, const std::string& commands, const std::string& game) {
    const std::string script = R"sh(set -e
cd "$1"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>display 2>/dev/null & x=$!
trap 'kill $x' EXIT
i=0; while [ ! -s display ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
unset SDL_VIDEODRIVER
)sh" + commands;
    testing_support::writeFile(t / "run.sh", script);
    ASSERT_EQ(std::system(("sh " + (t / "run.sh") + " " + t.path() + " '" + game + "'").c_str()), 0)
        << testing_support::readFile(t / "err");
}

TEST(WindowScreenshot, IsThePictureAHeadlessRunRenders) {
    if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";
    testing_support::TempFolder t;
    const std::string game = std::string(TANKLINE_BIN) + " --data-dir " + (t / "data") + " --scene MainMenu --frames 300";
    ASSERT_NO_FATAL_FAILURE(runOnVirtualDisplay(t, R"sh(DISPLAY=":$(cat display)" timeout 60 $2 --screenshot window.png 2>>err
timeout 60 $2 --headless --render --screenshot headless.png 2>>err
)sh", game));
    const eng::Bitmap window = eng::Bitmap::load(t / "window.png"), headless = eng::Bitmap::load(t / "headless.png");
    ASSERT_EQ(window.width, 1280);
    ASSERT_EQ(window.height, 720);
    ASSERT_EQ(headless.width, 1280);
    ASSERT_EQ(headless.height, 720);
    // The window ran on the clock and the headless run on the fixed step, past the opening fades
    // either way; a blank, upside-down or unsorted picture differs by far more.
    double sum = 0;
    for (size_t i = 0; i < window.pixels.size(); ++i) sum += std::abs(window.pixels[i] - headless.pixels[i]);
    EXPECT_LT(sum / double(window.pixels.size()), 4.0);
    EXPECT_GT(window.distinctColors(300), 200);
}

// A first launch builds the UI's shader code on a second context beside the window's while the
// first frame draws its scene: that frame is the picture a later launch (nothing built beside it)
// shows, to the byte.
TEST(WindowScreenshot, AFirstLaunchsFirstFrameIsALaterLaunchs) {
    if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";
    testing_support::TempFolder t;
    const std::string game = std::string(TANKLINE_BIN) + " --scene MainMenu --frames 1";
    ASSERT_NO_FATAL_FAILURE(runOnVirtualDisplay(t, R"sh(export DISPLAY=":$(cat display)" XDG_CACHE_HOME="$1/cache" MESA_SHADER_CACHE_DIR="$1/cache/mesa"
timeout 60 $2 --data-dir first --screenshot first.png 2>>err
timeout 60 $2 --data-dir later --screenshot later.png 2>>err
)sh", game));
    const eng::Bitmap first = eng::Bitmap::load(t / "first.png"), later = eng::Bitmap::load(t / "later.png");
    ASSERT_EQ(first.width, 1280);
    EXPECT_TRUE(first.pixels == later.pixels);
    EXPECT_GT(first.distinctColors(300), 200);
}

} // namespace
