// A run in a real window (a virtual X display) shows the picture a headless run renders: software
// GL draws the window's frames straight into its back buffer, and its screenshots come from there.
#include "engine/render/bitmap.h"
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WindowScreenshot, IsThePictureAHeadlessRunRenders) {
    if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";
    testing_support::TempFolder t;
    const std::string game = std::string(TANKLINE_BIN) + " --data-dir " + (t / "data") + " --scene MainMenu --frames 300";
    const std::string script = R"sh(set -e
cd "$1"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>display 2>/dev/null & x=$!
trap 'kill $x' EXIT
i=0; while [ ! -s display ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
unset SDL_VIDEODRIVER
DISPLAY=":$(cat display)" timeout 60 $2 --screenshot window.png 2>>err
timeout 60 $2 --headless --render --screenshot headless.png 2>>err
)sh";
    testing_support::writeFile(t / "run.sh", script);
    ASSERT_EQ(std::system(("sh " + (t / "run.sh") + " " + t.path() + " '" + game + "'").c_str()), 0)
        << testing_support::readFile(t / "err");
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

} // namespace
