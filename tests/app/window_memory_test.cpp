// A real window on a virtual X display: it opens fitted to the display on a first launch and
// comes back at the size and place the player left it.
#include "tests/engine/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// xdotool's "getwindowgeometry --shell" lines as numbers.
std::map<std::string, int> geometry(const std::string& text) {
    std::map<std::string, int> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return out;
}

TEST(WindowMemory, TheWindowComesBackWhereThePlayerLeftIt) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup installs them)";
    testing_support::TempFolder t;
    const std::string game = std::string(TANKLINE_BIN) + " --data-dir " + (t / "data");
    const std::string script = R"sh(set -e
cd "$1"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>display 2>/dev/null & x=$!
trap 'kill $x' EXIT
i=0; while [ ! -s display ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
export DISPLAY=":$(cat display)"
unset SDL_VIDEODRIVER
shown() { timeout 30 xdotool search --sync --onlyvisible --name '^Tankline$' | head -1; }
# A first launch; the player then makes the window smaller and moves it.
timeout 60 $2 --seconds 4 2>>err & p=$!
w=$(shown); sleep 0.5
xdotool getwindowgeometry --shell "$w" > first
xdotool windowsize --sync "$w" 960 540 windowmove --sync "$w" 100 80
wait $p
# The next launch.
timeout 60 $2 --seconds 3 2>>err & p=$!
w=$(shown); sleep 0.5
xdotool getwindowgeometry --shell "$w" > second
wait $p
)sh";
    testing_support::writeFile(t / "run.sh", script);
    ASSERT_EQ(std::system(("sh " + (t / "run.sh") + " " + t.path() + " '" + game + "'").c_str()), 0)
        << testing_support::readFile(t / "err");
    // A first launch on a 1600x900 display: the default size, centred below room for a title bar.
    auto first = geometry(testing_support::readFile(t / "first"));
    EXPECT_EQ(first["WIDTH"], 1280);
    EXPECT_EQ(first["HEIGHT"], 720);
    EXPECT_EQ(first["X"], 160);
    EXPECT_EQ(first["Y"], 110);
    auto second = geometry(testing_support::readFile(t / "second"));
    EXPECT_EQ(second["WIDTH"], 960);
    EXPECT_EQ(second["HEIGHT"], 540);
    EXPECT_EQ(second["X"], 100);
    EXPECT_EQ(second["Y"], 80);
}

} // namespace
