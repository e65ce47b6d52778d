// The window loop's own frame pacing, where no vsync paces it.
#include "app/frame_pacing.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace {

using Us = std::chrono::microseconds;
using Time = std::chrono::time_point<std::chrono::steady_clock, Us>;
constexpr Us kPeriod{16667};

struct PaceCase {
    const char* name;
    long endedUs;   // when the frame due at 0 ended
    long nextUs;    // when the next one starts
};

class FramePacing : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacing, NextFrameStartsOnTheGridUnlessTheFrameOverran) {
    const PaceCase& c = GetParam();
    EXPECT_EQ(app::nextFrameStart(Time{}, Time{Us{c.endedUs}}, kPeriod), Time{Us{c.nextUs}});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramePacing,
    ::testing::Values(PaceCase{"ShortFrameWaitsForItsSlot", 4000, 16667},
                      // Woken late and so ended late: the slot stays, the next sleep is shorter.
                      PaceCase{"LateWakeKeepsTheRate", 16000, 16667},
                      PaceCase{"FrameEndingOnItsSlotGoesOn", 16667, 16667},
                      // Past its slot: at once, and the grid counts from there.
                      PaceCase{"OverrunStartsTheGridAnew", 25000, 25000},
                      PaceCase{"LongStallIsNotMadeUpFor", 400000, 400000}),
    test_support::caseName);

} // namespace
