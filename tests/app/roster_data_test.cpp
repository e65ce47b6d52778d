// A level and a truck added in data alone: the game serves them from a level folder without a
// line of code, and refuses a roster it cannot serve before it starts.
#include "../engine/storage/temp_folder.h"
#include "../support/free_levels.h"
#include "../support/run_game.h"
#include "content/levels/level_catalogue.h"
#include "content/levels/level_source.h"
#include "tests/game/menu/menu_world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::runTankline;
using testing_support::TempFolder;

/// The shipped level files in a folder, edited by the test.
struct ShippedCopy {
    TempFolder dir;
    // Each copy gets its own folder, so no edit reaches the shipped files. The member dir is built
    // before this body runs, which gives the copy a place to land.
    ShippedCopy() {
        fs::copy(fs::path(TANKLINE_CONTENT_DIR) / "levels" / "data", dir.path(), fs::copy_options::recursive);
    }
    // Reads the whole file, lets fn change the parsed value in place and writes it all back,
    // indented by one space. Text that is not JSON makes the parse throw, which ends the test
    // there.
    void edit(const std::string& file, const std::function<void(json&)>& fn) {
        json j = json::parse(testing_support::readFile(dir / file));
        fn(j);
        testing_support::writeFile(dir / file, j.dump(1));
    }
};

TEST(RosterData, AnEleventhLevelInTheFilesAloneChecksCleanAndPlaysToItsResult) {
    ShippedCopy files;
    // The first level's mission once more, as level 11.
    files.edit("catalogue.json", [](json& j) {
        // A copy by value: the new title and layout leave level 1's own entry as it was.
        json eleventh = j["levels"][0];
        eleventh["title"] = "REFINERY AGAIN";
        eleventh["layout"] = "level_11.json";
        j["levels"].push_back(eleventh);
    });
    // The new entry names level_11.json as its layout, so a file of that name has to stand beside
    // the catalogue.
    fs::copy_file(files.dir / "level_01.json", files.dir / "level_11.json");

    const auto check = runTankline("--check-levels --levels-dir " + files.dir.path());
    EXPECT_EQ(check.code, 0) << check.err;

    // A fresh data folder holds no earlier savings, so the sum checked at the end is this run's
    // alone: 700 + 200 = 900.
    TempFolder data;
    const auto run = runTankline("--level 11 --autopilot --levels-dir " + files.dir.path() + " --data-dir " +
                                 data.path() + " --dump-state " + (data / "dump.json"));
    // Stops here on failure, since the dump read next may then not exist.
    ASSERT_EQ(run.code, 0) << run.err;
    const json dump = json::parse(testing_support::readFile(data / "dump.json"));
    // The state counts levels from 0, so level 11 of the command line is 10 here.
    EXPECT_EQ(dump["run"]["levels"], 10);
    EXPECT_EQ(dump["level"]["state"], "completed") << dump["level"].dump();
    EXPECT_EQ(dump["saved"]["money"]["value"], 700 + 200); // the mission's 700 and level 1's reward

    // With eleven levels there is no twelfth to start.
    const auto past = runTankline("--level 12 --levels-dir " + files.dir.path() + " --frames 1");
    EXPECT_EQ(past.code, 1);
    EXPECT_NE(past.err.find("--level: expected a number from 1 to 11, got \"12\""), std::string::npos) << past.err;
}

TEST(RosterData, NextFromTheTenthLevelLeadsToAnEleventh) {
    // The added entry keeps the first level's layout, so this test needs no new layout file.
    testing_support::FreeLevels levels([](json& j) { j["levels"].push_back(j["levels"][0]); });
    TempFolder data;
    // The command line starts level 10, index 9, so after Next the script expects index 10, the
    // eleventh entry. It also expects the briefing state, which tells a newly opened level from
    // the one just completed.
    testing_support::writeFile(data / "play.txt", R"(wait 0.1
click LevelCanvas/Panels/Briefing/Ok
axis Vertical 1
wait 20
expect state /level/state completed
expect active LevelCanvas/Panels/Result/CompleteButtons/Next
click LevelCanvas/Panels/Result/CompleteButtons/Next
wait 4.7
expect scene Gameplay
expect state /run/levels 10
expect state /level/state briefing
)");
    const auto run = runTankline("--level 10 --levels-dir " + levels.path() + " --data-dir " + data.path() +
                                 " --script " + (data / "play.txt"));
    // A failed expect step ends the game with code 1 and its script line on stderr, so this one
    // check covers every expectation in the script.
    EXPECT_EQ(run.code, 0) << run.err;
}

TEST(RosterData, ARosterTheGameCannotServeIsRefusedBeforeItStarts) {
    struct Case {
        const char* what;
        std::function<void(ShippedCopy&)> breakIt;
        // Looked for as a part of stderr, so other output around it does no harm.
        const char* want;
    };
    // The paths in the messages count from 0: /trucks/2 is the third truck and /levels/1 the
    // second level. The second case empties vehicles.json, yet the message names catalogue.json,
    // because it is the level's entry that asks for a train.
    const std::vector<Case> cases = {
        {"a truck whose model is not there",
         [](ShippedCopy& f) { f.edit("vehicles.json", [](json& j) { j["trucks"][2]["model"] = "monster_truck"; }); },
         "vehicles.json: /trucks/2/model: no truck model \"monster_truck\""},
        {"train levels without trains", [](ShippedCopy& f) { f.edit("vehicles.json", [](json& j) { j["trains"] = json::array(); }); },
         "catalogue.json: /levels/1/vehicles: needs a train and vehicles.json has none"},
        {"a level of a shape there is not",
         [](ShippedCopy& f) { f.edit("catalogue.json", [](json& j) { j["levels"][4]["shape"] = "L7"; }); },
         "catalogue.json: /levels/4/shape: expected one of L1, L2, L3, L4, L5, free"},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that one breakage cannot hide behind the one before it.
        ShippedCopy files;
        c.breakIt(files);
        TempFolder data;
        const auto run = runTankline("--frames 1 --levels-dir " + files.dir.path() + " --data-dir " + data.path());
        EXPECT_EQ(run.code, 1) << c.what;
        EXPECT_NE(run.err.find(c.want), std::string::npos) << c.what << ": " << run.err;
    }
}

TEST(RosterData, AFifthTruckInTheVehiclesFileAloneShowsInTheCarouselWithItsPriceAndLock) {
    testing_support::FreeLevels levels;
    json vehicles = json::parse(testing_support::readFile(levels.dir / "vehicles.json"));
    // The JSON library turns a braced list of pairs that each begin with a string into an object,
    // so this is one truck, while the four plain numbers of stats stay an array.
    vehicles["trucks"].push_back({{"name", "Truck5_Goliath"}, {"title", "GOLIATH"}, {"tag", "Twice the tank"},
                                  {"stats", {99, 90, 40, 30}}, {"price", 5200}, {"unlockKey", "t5"},
                                  {"model", "titan"}});
    testing_support::writeFile(levels.dir / "vehicles.json", vehicles.dump(1));
    // The menu below runs in this process, not in a started game, so the catalogue has to be read
    // again after the file is written and before the menu world is built.
    content::levels::reloadCatalogue();

    menu_test::MenuWorld w;
    w.enterLevel(0);
    const std::string truck = menu_test::kScreens + "TruckSelection/";
    ASSERT_EQ(w.ui().trucks.size(), 5u);
    EXPECT_EQ(w.click(truck + "Prev"), ""); // from the first truck back round to the fifth
    // The index counts from 0 and the stage objects from 1: with five trucks, stepping back from 0
    // gives 4, shown as Truck5.
    EXPECT_EQ(Level_Manager::truck, 4);
    EXPECT_TRUE(w.active(truck + "Stage/Truck5"));
    EXPECT_EQ(w.text(truck + "Stage/Truck5/Plate/Name"), "GOLIATH");
    EXPECT_TRUE(w.active(truck + "LockedMark"));
    EXPECT_EQ(w.text(truck + "Stats/PriceRow/Price"), "5200");

    // Bought, it is the player's like any other.
    eng::Settings::setInt("money", 6000);
    // Buying takes the price from the money, 6000 - 5200 = 800, and stores 1 under the truck's
    // unlockKey, t5.
    EXPECT_EQ(w.click(truck + "Stats/Buy"), "");
    EXPECT_EQ(eng::Settings::getInt("t5"), 1);
    EXPECT_EQ(eng::Settings::getInt("money"), 800);
    // One frame runs before the lock mark is looked at again, so that the screen can catch up with
    // the purchase.
    w.frame();
    EXPECT_FALSE(w.active(truck + "LockedMark"));
}

} // namespace
