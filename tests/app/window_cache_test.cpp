// The window keeps its linked shader programs in the cache folder (XDG_CACHE_HOME), and the
// tests give everything they start a folder of their own there: a test run neither reads nor
// spoils a player's cache.
#include "engine/storage/data_dir.h"
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int keptPrograms(const std::string& folder) {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        n += it->path().extension() == ".bin";
    return n;
}

TEST(WindowCache, TheSuitesGamesKeepTheirProgramsInAFolderOfItsOwnNotThePlayers) {
    const char* home = std::getenv("HOME");
    ASSERT_TRUE(home && *home);
    const std::string players = std::string(home) + "/.cache";
    EXPECT_NE(eng::cacheDir().rfind(players, 0), 0u) << eng::cacheDir();

    testing_support::TempFolder t;
    const auto r = testing_support::runTanklineWindowed("--data-dir " + t.path() + " --frames 3", 120);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_GT(keptPrograms(eng::cacheDir() + "/programs"), 0) << "the window's programs, in the suite's own folder";
}

} // namespace
