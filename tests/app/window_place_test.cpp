// Where the window opens, on the displays a desktop may have.
#include "app/window_place.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace app {
// Stands in `app` beside Rect because googletest finds it by argument-dependent lookup; from the
// unnamed namespace below it would not be found, and a failed comparison would not read like
// "320,180 1280x720".
void PrintTo(const Rect& r, std::ostream* os) { *os << r.x << "," << r.y << " " << r.w << "x" << r.h; }
} // namespace app

namespace {

using app::Rect;
using app::WindowPlace;

// `saved` is the last run's place, `asked` a size that wins over it, and `usable` lists the
// displays less their panels. Order matters in `usable`: a saved place on none of them is centred
// on the first.
struct PlaceCase {
    const char* name;
    std::optional<WindowPlace> saved;
    std::optional<Rect> asked;
    std::vector<Rect> usable;
    WindowPlace want;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WindowPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(WindowPlaces, FitADisplayThatExists) {
    const PlaceCase& c = GetParam();
    const WindowPlace got = app::chooseWindowPlace(c.saved, c.asked, c.usable);
    EXPECT_EQ(got.rect, c.want.rect);
    EXPECT_EQ(got.fullScreen, c.want.fullScreen);
}

const Rect fullHd{0, 0, 1920, 1040}; // 1920x1080 less a 40-pixel panel
// 728 less 40 rows for the title bar leaves 688, and 688 * 16 / 9 gives the width 1223 the table
// expects; (1366 - 1223) / 2 rounds down to x = 71.
const Rect laptop{0, 0, 1366, 728};  // 1366x768 less its panel: 720 pixels and a title bar do not fit

// Centring shares out what is left below the 40 title bar rows: 1280x720 on fullHd gives x = (1920
// - 1280) / 2 = 320 and y = 40 + (1000 - 720) / 2 = 180. A size too large keeps its proportions:
// 1920x1000 on the laptop shrinks by 688 / 1000 to 1320x688. A place off the edge moves only as
// far as it must: x 1500 becomes 1920 - 960 = 960.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowPlaces,
    testing::Values(
        PlaceCase{"FirstLaunchCentresTheDefaultSize", {}, {}, {fullHd}, {{320, 180, 1280, 720}, false}},
        PlaceCase{"FirstLaunchShrinksToAScreenTooLowForIt", {}, {}, {laptop}, {{71, 40, 1223, 688}, false}},
        PlaceCase{"AnAskedSizeLargerThanTheDisplayIsFitted", {}, Rect{0, 0, 1920, 1080}, {laptop},
                  {{71, 40, 1223, 688}, false}},
        PlaceCase{"AnAskedSizeWinsOverTheSavedOne", WindowPlace{{100, 80, 960, 540}, true}, Rect{0, 0, 800, 600},
                  {fullHd}, {{560, 240, 800, 600}, false}},
        PlaceCase{"TheSavedPlaceComesBack", WindowPlace{{100, 80, 960, 540}, false}, {}, {fullHd},
                  {{100, 80, 960, 540}, false}},
        PlaceCase{"FullScreenComesBack", WindowPlace{{100, 80, 960, 540}, true}, {}, {fullHd},
                  {{100, 80, 960, 540}, true}},
        PlaceCase{"ASecondDisplayKeepsItsWindow", WindowPlace{{2000, 100, 800, 600}, false}, {},
                  {fullHd, {1920, 0, 1280, 984}}, {{2000, 100, 800, 600}, false}},
        PlaceCase{"ADisplayUnpluggedSinceCentresOnTheFirst", WindowPlace{{2000, 100, 960, 540}, false}, {}, {fullHd},
                  {{480, 270, 960, 540}, false}},
        PlaceCase{"APlacePartlyOffTheEdgeIsPulledIn", WindowPlace{{1500, 900, 960, 540}, false}, {}, {fullHd},
                  {{960, 500, 960, 540}, false}},
        PlaceCase{"AboveTheTopLeavesRoomForTheTitleBar", WindowPlace{{100, -200, 960, 540}, false}, {}, {fullHd},
                  {{100, 40, 960, 540}, false}},
        PlaceCase{"ASavedSizeBelowTheMinimumGrowsToIt", WindowPlace{{10, 50, 400, 300}, false}, {}, {fullHd},
                  {{10, 50, 640, 360}, false}},
        PlaceCase{"ASavedSizeLargerThanItsDisplayNowIsFitted", WindowPlace{{0, 40, 1920, 1000}, false}, {}, {laptop},
                  {{0, 40, 1320, 688}, false}},
        PlaceCase{"NoDisplayReportedStillOpensAWindow", {}, {}, {}, {{0, 40, 1280, 720}, false}}),
    test_support::caseName);

} // namespace
