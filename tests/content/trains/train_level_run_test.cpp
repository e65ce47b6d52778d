// A scripted headless run of a train level, as a player plays it: start the level, push the
// throttle, brake, and stand still on the route, with the level still running.
#include "tests/engine/storage/temp_folder.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testing_support::readFile;
using testing_support::runTankline;
using testing_support::TempFolder;
using testing_support::writeFile;

TEST(TrainLevelRun, DrivesBrakesAndStops) {
    TempFolder t;
    const std::string script = t.path() + "/drive.txt";
    writeFile(script, "wait 2\n"
                      "click-text START\n"
                      "wait 2\n"
                      "expect state /level/driving train\n"
                      "axis Vertical 1\n"
                      "wait 8\n"
                      "dump " + t.path() + "/driving.json\n"
                      "axis Vertical off\n"
                      "button press Jump\n"
                      "wait 8\n"
                      "button release Jump\n"
                      "wait 1\n"
                      "expect state /route/speed 0\n"
                      "expect state /level/state running\n"
                      "dump " + t.path() + "/stopped.json\n"
                      "quit\n");
    const auto r = runTankline("--data-dir " + t.path() + " --level 2 --train 2 --script " + script, 120);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto driving = nlohmann::json::parse(readFile(t.path() + "/driving.json"));
    const auto stopped = nlohmann::json::parse(readFile(t.path() + "/stopped.json"));
    // Seven seconds of full throttle after the hold at the start, at the second train's tuning.
    EXPECT_GT(driving["route"]["speed"].get<float>(), 6.0f);
    EXPECT_GT(driving["route"]["distance"].get<float>(), 20.0f);
    const float rolled = stopped["route"]["distance"].get<float>() - driving["route"]["distance"].get<float>();
    EXPECT_GT(rolled, 5.0f);  // it carried on while braking
    EXPECT_LT(rolled, 40.0f); // and came to a stop
}

} // namespace
