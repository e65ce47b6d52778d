// --size picks the window's first size and the offscreen picture's; bad sizes are refused.
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>

namespace {

using testing_support::readFile;
using testing_support::runTankline;
using testing_support::TempFolder;

// Width and height from a PNG's header chunk (big-endian, bytes 16..23).
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    // Bytes 00 00 03 20 give 3 * 256 + 32 = 800. The cast keeps a byte of 0x80 or more from
    // turning negative and filling the upper bits. at() throws on a file that is too short, such
    // as a missing screenshot read as empty.
    auto be = [&](size_t at) {
        unsigned v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
        return v;
    };
    return {be(16), be(20)};
}

TEST(SizeOption, TheScreenshotHasTheAskedSizeAndBadSizesAreRefused) {
    TempFolder t;
    const std::string data = " --data-dir " + t.path() + " ";
    // Covers a missing half, a third number, a capital X and a minus sign. 100x100 and 9000x600
    // are well formed and are refused for their values alone.
    for (const char* bad : {"800", "800x", "x600", "800x600x2", "100x100", "9000x600", "800X600", "-800x600"}) {
        auto r = runTankline(data + "--headless --frames 1 --size " + std::string(bad), 20);
        EXPECT_EQ(r.code, 1) << bad;
        EXPECT_NE(r.err.find("--size"), std::string::npos) << bad << ": " << r.err;
    }
    const std::string shot = t.path() + "/shot.png";
    auto r = runTankline(data + "--headless --render --scene MainMenu --frames 2 --size 800x600 --screenshot " + shot, 60);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(pngSize(readFile(shot)), std::make_pair(800u, 600u));
}

} // namespace
