// The autopilot plays whole levels headless: each run must reach the completed result within
// the time limit, pay the mission's coins, open the next level and report the level to
// analytics. A level file whose activities do not fit its mission shape is refused with its
// file and place.
#include "engine/storage/settings.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing_support::runTankline;

std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tankline-autopilot-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

struct LevelCase {
    int level;  // as shown, 1..10
    int train;  // 1..4
    int reward; // the level's reward on the result panel
};

// A headless autopilot run of `c` from progress as the menu leaves it for a player who may play
// the level; returns the state dump (empty on a failed run).
nlohmann::json playLevel(const LevelCase& c, const fs::path& dir, const std::string& extra = "") {
    eng::Settings::open(dir.string());
    eng::Settings::setInt("unlockedlevel", c.level);
    eng::Settings::setInt("money", 50);
    eng::Settings::close();
    const auto run = runTankline("--level " + std::to_string(c.level) + " --train " + std::to_string(c.train) +
                                 " --autopilot " + extra + " --data-dir " + dir.string() + " --dump-state " +
                                 (dir / "dump.json").string());
    EXPECT_EQ(run.code, 0) << run.err;
    if (run.code != 0) return {};
    return nlohmann::json::parse(slurp(dir / "dump.json"));
}

class AutopilotLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(AutopilotLevel, ReachesTheCompletedResultWithAQuarterOfTheTimeLeft) {
    const LevelCase c = GetParam();
    const fs::path dir = freshDir("level" + std::to_string(c.level) + "-train" + std::to_string(c.train));
    const auto dump = playLevel(c, dir);
    ASSERT_FALSE(dump.empty());
    const auto& level = dump["level"];
    EXPECT_EQ(level["state"], "completed") << level.dump();
    EXPECT_EQ(level["result"]["failScenerio"], -1) << level.dump();
    EXPECT_GE(level["timeLeft"].get<float>(), level["levelTime"].get<float>() * 0.25f) << level.dump();
    EXPECT_EQ(dump["saved"]["money"]["value"], 50 + 100 + 100 + 500 + c.reward);
    EXPECT_EQ(dump["saved"]["unlockedlevel"]["value"], std::min(c.level + 1, 10)); // the last level opens none

    const std::string events = slurp(dir / "analytics.ndjson");
    const std::string n = std::to_string(c.level);
    EXPECT_NE(events.find("Level " + n + " Started Level " + n + " Started"), std::string::npos) << events;
    EXPECT_NE(events.find("Level " + n + " Successful Level " + n + " Successful"), std::string::npos) << events;
    fs::remove_all(dir);
}

constexpr int kRewards[] = {200, 300, 400, 500, 500, 600, 700, 700, 800, 900};

std::vector<LevelCase> levelCases() {
    std::vector<LevelCase> out;
    for (int l = 1; l <= 10; ++l) out.push_back({l, 1, kRewards[l - 1]});
    // The truck level with its parked trains, and a train level, with every train.
    for (int t = 2; t <= 4; ++t) {
        out.push_back({1, t, kRewards[0]});
        out.push_back({2, t, kRewards[1]});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotLevel, testing::ValuesIn(levelCases()), [](const auto& info) {
    return "Level" + std::to_string(info.param.level) + "Train" + std::to_string(info.param.train);
});

TEST(AutopilotFault, ATrainDrivenPastTheSpeedLimitFailsWithScenarioOne) {
    const fs::path dir = freshDir("overspeed");
    const auto dump = playLevel({2, 1, kRewards[1]}, dir, "--autopilot-ignores-limits");
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump["level"]["state"], "failed") << dump["level"].dump();
    EXPECT_EQ(dump["level"]["result"]["failScenerio"], 1) << dump["level"].dump();
    EXPECT_EQ(dump["saved"]["money"]["value"], 50 + 100); // the first route point's coins only
    fs::remove_all(dir);
}

TEST(AutopilotLevel, SameLevelTrainAndSeedPlayTheSameWay) {
    // Level 4 runs both drivers, the train's and then the truck's.
    const fs::path a = freshDir("same-a"), b = freshDir("same-b");
    const auto first = playLevel({4, 2, kRewards[3]}, a), second = playLevel({4, 2, kRewards[3]}, b);
    ASSERT_FALSE(first.empty());
    for (const char* section : {"autopilot", "level", "run", "saved"})
        EXPECT_EQ(first[section], second[section]) << section;
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(LevelShape, AFileWhoseActivitiesDoNotFitTheShapeIsRefusedWithFileAndPlace) {
    const fs::path dir = freshDir("shape");
    fs::copy(fs::path(TANKLINE_CONTENT_DIR) / "levels" / "data", dir, fs::copy_options::recursive);
    // Level 1's chain starts at the truck's spawn marker; make that a destination instead.
    auto doc = nlohmann::json::parse(slurp(dir / "level_01.json"));
    doc["activities"][0] = doc["activities"][1];
    std::ofstream(dir / "level_01.json") << doc.dump(1);

    // The check prints its problems on the standard output.
    const fs::path out = dir / "problems.txt";
    const int st = std::system((std::string(TANKLINE_BIN) + " --check-levels --levels-dir " + dir.string() + " >" +
                                out.string() + " 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(st), 1);
    const std::string problems = slurp(out);
    EXPECT_NE(problems.find("level_01.json: /activities/0/kind: expected a spawn marker"), std::string::npos) << problems;

    // The autopilot on that level has nothing to play: the run ends at once, failed, not never.
    const auto run =
        runTankline("--level 1 --autopilot --levels-dir " + dir.string() + " --data-dir " + (dir / "data").string(), 60);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("no level to play"), std::string::npos) << run.err;
    fs::remove_all(dir);
}

} // namespace
