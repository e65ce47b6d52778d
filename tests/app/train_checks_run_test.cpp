// Scripted drives through a short train level whose route carries every kind of check
// (tests/levels/train_checks.json in place of level 2): a careful driver passes them all and
// completes the level, braking to a stop at the platform; full throttle through the first speed
// check, driving straight through the turn, or running through the station fails it (scenario
// 1), each told at once on the HUD and then as the failed panel's reason (the scripts check both).
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kTests = fs::path(TANKLINE_CONTENT_DIR).parent_path() / "tests";

struct Drive {
    const char* script;
    bool completed;
    int failScenerio;
};

class TrainCheckDrive : public testing::TestWithParam<Drive> {};

TEST_P(TrainCheckDrive, EndsWithTheExpectedResult) {
    const Drive& d = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("tankline-checks-" + std::string(d.script) + "-" +
                                                      std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "levels");
    fs::copy(fs::path(TANKLINE_CONTENT_DIR) / "levels" / "data", dir / "levels", fs::copy_options::recursive);
    fs::copy_file(kTests / "levels" / "train_checks.json", dir / "levels" / "level_02.json",
                  fs::copy_options::overwrite_existing);

    // The script's own expectations say which check went wrong, by line.
    const auto run = testing_support::runTankline(
        "--level 2 --levels-dir " + (dir / "levels").string() + " --data-dir " + (dir / "data").string() +
        " --script " + (kTests / "scripts" / (std::string("train_checks_") + d.script + ".txt")).string() +
        " --dump-state " + (dir / "dump.json").string());
    ASSERT_EQ(run.code, 0) << run.err;
    std::ifstream f(dir / "dump.json");
    std::stringstream s;
    s << f.rdbuf();
    const auto dump = nlohmann::json::parse(s.str());
    const auto& result = dump["level"]["result"];
    ASSERT_TRUE(result.is_object()) << dump["level"].dump();
    EXPECT_EQ(result["completed"], d.completed);
    EXPECT_EQ(result["failScenerio"], d.failScenerio);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Scripts, TrainCheckDrive,
                         testing::Values(Drive{"pass", true, -1}, Drive{"overspeed", false, 1}, Drive{"turn", false, 1},
                                         Drive{"station", false, 1}),
                         [](const auto& info) { return std::string(info.param.script); });

} // namespace
