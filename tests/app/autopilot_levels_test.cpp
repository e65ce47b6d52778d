// The autopilot plays whole levels headless: each run must reach the completed result within
// the time limit, pay the mission's coins, open the next level and report the level to
// analytics; told to ignore the limits it fails a speed check; it plays the same way each time. A level file whose activities do not fit its mission shape is refused with its
// file and place.
#include "engine/storage/settings.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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

const nlohmann::json& catalogue() {
    static const nlohmann::json c =
        nlohmann::json::parse(slurp(fs::path(TANKLINE_CONTENT_DIR) / "levels" / "data" / "catalogue.json"));
    return c;
}

struct Played {
    nlohmann::json dump;
    std::string events;
};

// One headless autopilot run of `level` (1..10) with `train` (1..4) from the progress the menu
// leaves for a player who may play it.
Played play(int level, int train, const std::string& extra = "") {
    const fs::path dir = freshDir("level" + std::to_string(level) + "-train" + std::to_string(train));
    eng::Settings::open(dir.string());
    eng::Settings::setInt("unlockedlevel", level);
    eng::Settings::setInt("money", 50);
    eng::Settings::close();
    const auto run = runTankline("--level " + std::to_string(level) + " --train " + std::to_string(train) +
                                 " --autopilot " + extra + " --data-dir " + dir.string() + " --dump-state " +
                                 (dir / "dump.json").string());
    EXPECT_EQ(run.code, 0) << run.err;
    Played p;
    if (fs::exists(dir / "dump.json")) p.dump = nlohmann::json::parse(slurp(dir / "dump.json"));
    p.events = slurp(dir / "analytics.ndjson");
    fs::remove_all(dir);
    return p;
}

struct LevelCase {
    int level; // as shown, 1..10
    int train; // 1..4
};

class AutopilotLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(AutopilotLevel, ReachesTheCompletedResultWithAQuarterOfTheTimeLeft) {
    const LevelCase c = GetParam();
    const auto& entry = catalogue()["levels"][size_t(c.level - 1)];
    const Played p = play(c.level, c.train);
    ASSERT_TRUE(p.dump.is_object());
    const auto& level = p.dump["level"];
    ASSERT_EQ(level["state"], "completed") << level.dump();
    EXPECT_EQ(level["result"]["completed"], true);
    // 100 + 100 during play, 500 + the reward on the result panel.
    EXPECT_EQ(p.dump["saved"]["money"]["value"], 50 + 100 + 100 + 500 + entry["reward"].get<int>());
    EXPECT_EQ(p.dump["saved"]["unlockedlevel"]["value"], std::min(c.level + 1, 10));
    EXPECT_GE(p.dump["run"]["time"].get<float>(), entry["levelTime"].get<float>() * 0.25f);
    const std::string n = std::to_string(c.level);
    EXPECT_NE(p.events.find("Level " + n + " Started Level " + n + " Started"), std::string::npos) << p.events;
    EXPECT_NE(p.events.find("Level " + n + " Successful Level " + n + " Successful"), std::string::npos) << p.events;
}

// Every level with the first train; level 1 (the parked train) and a train level with each train.
INSTANTIATE_TEST_SUITE_P(Levels, AutopilotLevel,
                         testing::Values(LevelCase{1, 1}, LevelCase{2, 1}, LevelCase{3, 1}, LevelCase{4, 1},
                                         LevelCase{5, 1}, LevelCase{6, 1}, LevelCase{7, 1}, LevelCase{8, 1},
                                         LevelCase{9, 1}, LevelCase{10, 1}, LevelCase{1, 2}, LevelCase{1, 3},
                                         LevelCase{1, 4}, LevelCase{2, 2}, LevelCase{2, 3}, LevelCase{2, 4}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Train" + std::to_string(info.param.train);
                         });

TEST(AutopilotLevel, IgnoringTheSpeedLimitsFailsASpeedCheck) {
    const Played p = play(2, 1, "--autopilot-ignores-limits");
    const auto& level = p.dump["level"];
    ASSERT_EQ(level["state"], "failed") << level.dump();
    EXPECT_EQ(level["result"]["failScenerio"], 1);
    EXPECT_NE(p.events.find("Level 2 Failed Level 2 Failed"), std::string::npos) << p.events;
}

TEST(AutopilotLevel, SameLevelTrainAndSeedPlayTheSameWay) {
    // Train, then truck: both drivers.
    const Played a = play(4, 2), b = play(4, 2);
    for (const char* section : {"autopilot", "level", "run", "saved"}) EXPECT_EQ(a.dump[section], b.dump[section]) << section;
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
    fs::remove_all(dir);
}

} // namespace
