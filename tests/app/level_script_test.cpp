// Scripted runs of the game binary through a level, as docs/automation.md describes them.
#include "../engine/storage/temp_folder.h"
#include "../support/free_levels.h"
#include "../support/run_game.h"
#include "content/levels/level_source.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace {

// One run of the binary: args picks the level and its folder, script becomes the body of play.txt,
// and what is printed when the run fails.
struct ScriptedRun {
    const char* what;
    std::string args;
    std::string script;
};

TEST(LevelScript, ScriptsPlayALevelFromBriefingToResultAndOn) {
    // Level folders the runs read with --levels-dir.
    testing_support::FreeLevels freeLevels;
    // Entry 0 is the level that --level 1 starts. With 3 seconds on its clock, the script's wait
    // of 3.2 after the briefing is enough to reach the time-over panel.
    testing_support::FreeLevels shortLevels([](nlohmann::json& j) { j["levels"][0]["levelTime"] = 3; });
    // Text where a number belongs, in entry 2, which --level 3 opens. The expected problem
    // therefore points at /levels/2/levelTime, counted from zero.
    testing_support::FreeLevels broken([](nlohmann::json& j) { j["levels"][2]["levelTime"] = "soon"; });
    const std::vector<ScriptedRun> runs = {
        {"drive to the goal, get paid, go on", "--level 1 --levels-dir " + freeLevels.path(), R"(
expect state /level/state briefing
click LevelCanvas/Panels/Briefing/Ok
expect state /level/state running
axis Vertical 1
wait 20
expect state /level/state completed
expect state /level/result/score 700
expect state /saved/money/value 700
click LevelCanvas/Panels/Result/CompleteButtons/Next
expect active LevelCanvas/Loading
wait 4.7
expect scene Gameplay
expect state /run/levels 1
)"},
        {"no video at time over: granted anyway", "--ads none --level 1 --levels-dir " + shortLevels.path(), R"(
click LevelCanvas/Panels/Briefing/Ok
wait 3.2
expect state /level/state "time over"
click LevelCanvas/Panels/TimeOver/Video
expect active LevelCanvas/Panels/VideoNotAvailable
expect state /level/state running
click LevelCanvas/Panels/VideoNotAvailable/Ok
wait 1
click LevelCanvas/TopBar/Pause
expect state /level/state paused
click LevelCanvas/Panels/Pause/Menu
wait 0.2
expect scene MainMenu
)"},
        {"a broken file: its problem, then the menu", "--level 3 --levels-dir " + broken.path(), R"(
expect active LevelErrorCanvas/LevelError
expect state /level/problems/0 "catalogue.json: /levels/2/levelTime: expected a number in 1..36000"
click LevelErrorCanvas/LevelError/Card/Menu
wait 0.2
expect scene MainMenu
)"},
    };
    for (const ScriptedRun& r : runs) {
        // A new data folder for each pass, so the 700 money saved by the first run is not carried
        // into the next.
        testing_support::TempFolder data;
        testing_support::writeFile(data / "play.txt", "wait 0.1\n" + r.script);
        const auto run = testing_support::runTankline(r.args + " --data-dir " + data.path() + " --script " + (data / "play.txt"));
        EXPECT_EQ(run.code, 0) << r.what << "\n" << run.err;
    }
}

} // namespace
