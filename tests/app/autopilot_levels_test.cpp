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
    int level;      // as shown, 1..10
    int reward;     // the level's reward on the result panel
    float timeLimit;
};

class AutopilotLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(AutopilotLevel, ReachesTheCompletedResultWithAQuarterOfTheTimeLeft) {
    const LevelCase c = GetParam();
    const fs::path dir = freshDir("level" + std::to_string(c.level));
    // Progress as the menu leaves it for a player who may play this level.
    eng::Settings::open(dir.string());
    eng::Settings::setInt("unlockedlevel", c.level);
    eng::Settings::setInt("money", 50);
    eng::Settings::close();

    const auto run = runTankline("--level " + std::to_string(c.level) + " --autopilot --data-dir " + dir.string() +
                                 " --dump-state " + (dir / "dump.json").string());
    ASSERT_EQ(run.code, 0) << run.err;
    const auto dump = nlohmann::json::parse(slurp(dir / "dump.json"));
    const auto& panels = dump["canvases"]["LevelCanvas"];
    EXPECT_NE(std::find(panels.begin(), panels.end(), "LevelCanvas/Panels/Result/Complete"), panels.end()) << panels.dump();
    EXPECT_EQ(dump["saved"]["money"]["value"], 50 + 100 + 100 + 500 + c.reward);
    EXPECT_EQ(dump["saved"]["unlockedlevel"]["value"], c.level + 1);
    EXPECT_GE(dump["run"]["time"].get<float>(), c.timeLimit * 0.25f);

    const std::string events = slurp(dir / "analytics.ndjson");
    const std::string n = std::to_string(c.level);
    EXPECT_NE(events.find("Level " + n + " Started Level " + n + " Started"), std::string::npos) << events;
    EXPECT_NE(events.find("Level " + n + " Successful Level " + n + " Successful"), std::string::npos) << events;
    fs::remove_all(dir);
}

// The truck levels; the train levels join once the player's trains are in the scene.
INSTANTIATE_TEST_SUITE_P(TruckLevels, AutopilotLevel,
                         testing::Values(LevelCase{1, 200, 240}, LevelCase{6, 600, 300}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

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
