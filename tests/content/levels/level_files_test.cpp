// The shipped level files and what a broken one reports: `file: JSON pointer: why`.
#include "../../engine/storage/temp_folder.h"
#include "content/levels/level_catalogue.h"
#include "content/levels/level_loader.h"
#include "content/levels/level_source.h"
#include "tests/support/run_game.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace {

using content::levels::checkLevels;
using nlohmann::json;

/// A copy of the shipped files in a folder the loader reads instead, restored afterwards.
struct LevelFolder {
    // The destructor's body runs before this member is destroyed, so the loader has already been
    // turned away from the folder when the folder goes.
    testing_support::TempFolder dir;
    // The files are copied while the loader still reads the shipped ones; switching the folder
    // first would have it look for them in the empty copy.
    LevelFolder() {
        for (const auto& name : content::levels::builtInLevelFiles()) {
            std::string why;
            testing_support::writeFile(dir / name, *content::levels::readLevelFile(name, why));
        }
        content::levels::setLevelsDir(dir.path());
    }
    ~LevelFolder() { content::levels::setLevelsDir(""); }
    // Parses the copy, lets `fn` change the tree and writes it back, so the result is always
    // well-formed JSON. Cases that need broken syntax, a missing file or a number like 1e999,
    // which the library cannot hold as a finite value, write or remove the file directly instead.
    void edit(const std::string& file, const std::function<void(json&)>& fn) {
        json j = json::parse(testing_support::readFile(dir / file));
        fn(j);
        testing_support::writeFile(dir / file, j.dump(1));
    }
};

TEST(LevelFiles, EveryShippedFileChecksClean) {
    const auto problems = checkLevels();
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.lines.front();
    const auto cat = content::levels::readCatalogue();
    ASSERT_EQ(cat.levels.size(), 10u);
    for (const auto& e : cat.levels) EXPECT_FALSE(e.title.empty());
}

// Each case spoils one thing in a fresh copy of the shipped files and runs the same check that
// passes on them untouched, so the reported problem must come from that one change.
TEST(LevelFiles, ABrokenFileIsReportedWithItsFileAndPointer) {
    struct Case {
        const char* what;
        std::function<void(LevelFolder&)> breakIt;
        // The start of the expected line, not all of it: "cannot be read from " may be followed by
        // a path that differs on each run.
        std::string want;
    };
    // Indices in the pointers count from 0 while the file names count from 1: /levels/6 in the
    // catalogue is the seventh level, level_07.json. Some cases use values that are wrong only
    // together, such as stars of {120, 60}, where three stars would need less time left than two.
    const std::vector<Case> cases = {
        {"missing layout", [](LevelFolder& f) { std::remove((f.dir / "level_04.json").c_str()); },
         "level_04.json: /: cannot be read from "},
        {"a FIFO for a layout", [](LevelFolder& f) {
             // mkfifo fails on a path that exists, so the copy is removed first. Opening a FIFO to
             // read blocks until someone writes to it, so a loader that simply opened the file
             // would hang here instead of reporting it.
             std::remove((f.dir / "level_06.json").c_str());
             ::mkfifo((f.dir / "level_06.json").c_str(), 0600);
         },
         "level_06.json: /: cannot be read from "},
        {"bad JSON", [](LevelFolder& f) { testing_support::writeFile(f.dir / "level_02.json", "{\"pieces\": [}"); },
         "level_02.json: /: not valid JSON"},
        {"number beyond a double", [](LevelFolder& f) { testing_support::writeFile(f.dir / "level_02.json", "{\"spawns\": {\"truck\": {\"position\": [1e999, 0, 0]}}}"); },
         "level_02.json: /: not valid JSON (number overflow"},
        {"endless road", [](LevelFolder& f) { f.edit("level_03.json", [](json& j) { j["pieces"] = {{{"piece", "road"}, {"length", 1e30}}}; }); },
         "level_03.json: /pieces/0/length: expected a number in"},
        {"road path too long", [](LevelFolder& f) {
             f.edit("level_03.json", [](json& j) {
                 // A zigzag: three legs of about 90000 units make some 270000, far past the 20000
                 // one road may have. The outermost braces make the array of pieces, and the pairs
                 // inside, each starting with a string, become one object.
                 j["pieces"] = {{{"piece", "road_path"}, {"points", {{0, 0}, {90000, 0}, {0, 1}, {90000, 1}}}}};
             });
         },
         "level_03.json: /pieces/0/points: a road is at most 20000 units long"},
        {"unknown piece", [](LevelFolder& f) { f.edit("level_03.json", [](json& j) { j["pieces"][0]["piece"] = "castle"; }); },
         "level_03.json: /pieces/0/piece: unknown piece \"castle\""},
        {"unknown piece setting", [](LevelFolder& f) { f.edit("level_03.json", [](json& j) { j["pieces"][0]["colour"] = 1; }); },
         "level_03.json: /pieces/0/colour: unknown setting of the piece"},
        {"unknown kind", [](LevelFolder& f) { f.edit("level_05.json", [](json& j) { j["activities"][0]["kind"] = "ufo"; }); },
         "level_05.json: /activities/0/kind: unknown kind \"ufo\""},
        {"unknown field", [](LevelFolder& f) { f.edit("level_05.json", [](json& j) { j["activities"][0]["noSuchField"] = 3; }); },
         "level_05.json: /activities/0/noSuchField: unknown field of"},
        {"wrong type", [](LevelFolder& f) { f.edit("level_03.json", [](json& j) { j["activities"][0]["active"] = "yes"; }); },
         "level_03.json: /activities/0/active: expected true or false"},
        {"out of range", [](LevelFolder& f) { f.edit("catalogue.json", [](json& j) { j["levels"][6]["levelTime"] = -5; }); },
         "catalogue.json: /levels/6/levelTime: expected a number in 1..36000"},
        {"three stars for less time left than two", [](LevelFolder& f) { f.edit("catalogue.json", [](json& j) { j["levels"][2]["stars"] = {120, 60}; }); },
         "catalogue.json: /levels/2/stars: expected [two, three]: the seconds left that win two and three stars"},
        {"no levels", [](LevelFolder& f) { f.edit("catalogue.json", [](json& j) { j["levels"] = json::array(); }); },
         "catalogue.json: /levels: expected at least one level"},
        {"a truck without a model", [](LevelFolder& f) { f.edit("vehicles.json", [](json& j) { j["trucks"][1]["model"] = "hovercraft"; }); },
         "vehicles.json: /trucks/1/model: no truck model \"hovercraft\""},
        {"a train drawn by a truck's model", [](LevelFolder& f) { f.edit("vehicles.json", [](json& j) { j["trains"][0]["model"] = "hauler"; }); },
         "vehicles.json: /trains/0/model: no train model \"hauler\""},
        {"one key unlocks two vehicles", [](LevelFolder& f) { f.edit("vehicles.json", [](json& j) { j["trains"][2]["unlockKey"] = "t1"; }); },
         "vehicles.json: /trains/2/unlockKey: \"t1\" unlocks another vehicle too"},
        {"a level needs a train and there is none", [](LevelFolder& f) { f.edit("vehicles.json", [](json& j) { j["trains"] = json::array(); }); },
         "catalogue.json: /levels/1/vehicles: needs a train and vehicles.json has none"},
        {"a step waits for a marker", [](LevelFolder& f) { f.edit("shapes.json", [](json& j) { j["shapes"][3]["steps"][8]["wait"] = 8; }); },
         "shapes.json: /shapes/3/steps/8/wait: a marker is never done: a step waits for a trigger"},
        {"a message the shape does not have", [](LevelFolder& f) { f.edit("shapes.json", [](json& j) { j["shapes"][0]["steps"][0]["then"][2] = {{"message", 5}}; }); },
         "shapes.json: /shapes/0/steps/0/then/2/message: no message 5 in this shape"},
        {"a shape that never ends", [](LevelFolder& f) { f.edit("shapes.json", [](json& j) { j["shapes"][1]["steps"].erase(5); }); },
         "shapes.json: /shapes/1/steps: no step ends the level"},
        {"no vehicles file", [](LevelFolder& f) { std::remove((f.dir / "vehicles.json").c_str()); },
         "vehicles.json: /: cannot be read from "},
        {"unknown shape", [](LevelFolder& f) { f.edit("catalogue.json", [](json& j) { j["levels"][0]["shape"] = "L9"; }); },
         "catalogue.json: /levels/0/shape: expected one of L1, L2, L3, L4, L5, free"},
        {"fog that ends before it starts", [](LevelFolder& f) {
             // Both ends are set so that the case does not hang on the shipped values: 150 is
             // refused only because the fog starts at 200, and the problem is reported at fogEnd.
             f.edit("catalogue.json", [](json& j) { j["levels"][8]["light"]["fogStart"] = 200; j["levels"][8]["light"]["fogEnd"] = 150; });
         },
         "catalogue.json: /levels/8/light/fogEnd: expected more than fogStart"},
        {"a sun colour past white", [](LevelFolder& f) {
             // Only red is out of line: 1.5 is past the 1 that stands for full, while the other
             // two channels are ordinary.
             f.edit("catalogue.json", [](json& j) { j["levels"][2]["light"]["sunColor"] = {1.5, 0.6, 0.3}; });
         },
         "catalogue.json: /levels/2/light/sunColor: expected a colour"},
        {"a sun below the ground", [](LevelFolder& f) {
             f.edit("catalogue.json", [](json& j) { j["levels"][4]["light"]["sunHeight"] = -120; });
         },
         "catalogue.json: /levels/4/light/sunHeight: expected a number in -90..90"},
        {"lamps as a word", [](LevelFolder& f) { f.edit("catalogue.json", [](json& j) { j["levels"][4]["light"]["lamps"] = "on"; }); },
         "catalogue.json: /levels/4/light/lamps: expected true or false"},
        {"an unknown mood key", [](LevelFolder& f) { f.edit("catalogue.json", [](json& j) { j["levels"][9]["light"]["moon"] = 1; }); },
         "catalogue.json: /levels/9/light/moon: unknown"},
    };
    for (const Case& c : cases) {
        // Made anew in each round and gone at its end, so one case's damage never reaches the next
        // and the next copy is taken from the shipped files again.
        LevelFolder f;
        c.breakIt(f);
        const auto problems = checkLevels();
        // Stops the test here on an empty list, since the failure message further down reads
        // front().
        ASSERT_FALSE(problems.empty()) << c.what;
        // rfind with position 0 can only match at the start of the line, which makes it a "starts
        // with" test. Any line may match, because one change can bring more than one problem.
        const bool found = std::any_of(problems.lines.begin(), problems.lines.end(),
                                       [&](const std::string& l) { return l.rfind(c.want, 0) == 0; });
        EXPECT_TRUE(found) << c.what << ": got " << problems.lines.front();
    }
}

// Each piece is bounded on its own; these bound a whole level, so no file can make the game take
// gigabytes and minutes (499 copies of one landscape took 10 GB and 35 s to build).
TEST(LevelFiles, ALevelThatAsksForTooMuchIsRefusedWhereItGoesOverItsBudget) {
    // `entry` is repeated unchanged, so the index at which a budget is reported tells how many
    // copies fitted before it.
    const auto copies = [](json entry, int n) {
        json list = json::array();
        for (int i = 0; i < n; ++i) list.push_back(entry);
        return list;
    };
    // The side is twice halfSize, 2000 units. Ten of them come to exactly 40000000, which is still
    // allowed, so the eleventh, /terrain/10, is the first one over.
    const json landscape = {{"piece", "landscape"}, {"halfSize", 1000}, {"cell", 5}}; // 4 million square units
    // 15000 is within the 20000 allowed for one road, so only the sum can be refused: two make
    // 30000, and the third, /pieces/2, brings it to 45000 against 40000.
    const json longRoad = {{"piece", "road_path"}, {"points", {{0, 0}, {15000, 0}}}};
    struct Case {
        const char* what;
        std::function<void(LevelFolder&)> breakIt;
        // The whole line this time, compared for equality. It must contain "budget of", since the
        // loop below cuts the budget's own words out from there.
        std::string want;
    };
    const std::vector<Case> cases = {
        {"499 landscapes", [&](LevelFolder& f) { f.edit("level_03.json", [&](json& j) { j["terrain"] = copies(landscape, 499); }); },
         "level_03.json: /terrain/10: the level goes over its budget of 40000000 square units of landscape"},
        {"a forest", [&](LevelFolder& f) {
             f.edit("level_03.json", [&](json& j) {
                 // Only 200 by 200 units each, so five stay far below the landscape budget and the
                 // trees alone go over: four times 5000 is exactly 20000, and the fifth,
                 // /terrain/4, is refused.
                 json small = {{"piece", "landscape"}, {"halfSize", 100}, {"cell", 5}, {"trees", 5000}};
                 j["terrain"] = copies(small, 5);
             });
         },
         "level_03.json: /terrain/4/trees: the level goes over its budget of 20000 trees"},
        {"thousands of crates", [&](LevelFolder& f) {
             f.edit("level_03.json", [&](json& j) {
                 // Terrain entries count towards the same 400 pieces, as the last test shows, so
                 // the list is emptied to let the crates start from nothing: /pieces/0 to
                 // /pieces/399 fit and /pieces/400 is the first one over.
                 j["terrain"] = json::array();
                 j.erase("activities");
                 j.erase("failZones");
                 j["pieces"] = copies({{"piece", "crate"}}, 5000);
             });
         },
         "level_03.json: /pieces/400: the level goes over its budget of 400 pieces"},
        {"three long roads", [&](LevelFolder& f) { f.edit("level_03.json", [&](json& j) { j["pieces"] = copies(longRoad, 3); }); },
         "level_03.json: /pieces/2/points: the level goes over its budget of 40000 units of road"},
        {"three long routes", [&](LevelFolder& f) {
             f.edit("level_03.json", [&](json& j) {
                 j["routes"] = json::array();
                 for (const char* name : {"a", "b", "c"})
                     j["routes"].push_back({{"name", name}, {"points", {{0, 0, 0}, {19000, 0, 0}}}});
             });
         },
         "level_03.json: /routes/2/points: the level goes over its budget of 40000 units of route"},
        // Level 7 rains: each weather piece holds 2000 drops.
        {"a storm of weather pieces", [&](LevelFolder& f) {
             // Ten pieces of 2000 drops fill the 20000 exactly. The eleventh and the twelfth are
             // both over, yet only the eleventh, /pieces/10, may be reported.
             f.edit("level_07.json", [&](json& j) { j["pieces"] = copies({{"piece", "WeatherChange"}}, 12); });
         },
         "level_07.json: /pieces/10: the level goes over its budget of 20000 particles"},
    };
    for (const Case& c : cases) {
        LevelFolder f;
        c.breakIt(f);
        const auto problems = checkLevels();
        // Takes the tail, for example "budget of 20000 trees", without file or pointer, so that
        // the count below also catches the same budget reported again at a later piece.
        const std::string budget = c.want.substr(c.want.find("budget of"));
        const auto said = std::count_if(problems.lines.begin(), problems.lines.end(),
                                        [&](const std::string& l) { return l.find(budget) != std::string::npos; });
        EXPECT_EQ(said, 1) << c.what << ": each budget is reported once";
        // Going over a budget has to be the reported reason; a line about a level that could not
        // be built would mean that the build was tried and failed.
        for (const auto& line : problems.lines)
            EXPECT_EQ(line.find("could not be built"), std::string::npos) << c.what << ": " << line;
        const bool found = std::find(problems.lines.begin(), problems.lines.end(), c.want) != problems.lines.end();
        // Nothing above stops the test on an empty list, so the message checks for that before it
        // reads front().
        EXPECT_TRUE(found) << c.what << ": got " << (problems.empty() ? "nothing" : problems.lines.front());
    }
}

// The game's own loader refuses it the same way, at once, and says so on screen.
TEST(LevelFiles, TheGameRefusesAnOverBudgetLevelBeforeBuildingIt) {
    LevelFolder f;
    f.edit("level_03.json", [](json& j) {
        json list = json::array();
        // The list is filled from the shipped first entry before it replaces the terrain it copies
        // from. 499 copies are 99 too many, and the 401st, /terrain/400, is where the pieces run
        // out.
        for (int i = 0; i < 499; ++i) list.push_back(j["terrain"][0]);
        j["terrain"] = list;
    });
    // The game is a process of its own, which the folder set by LevelFolder in this one does not
    // reach, so it is passed as --levels-dir. `/` binds tighter than `+`, so the paths are joined
    // before the string is put together.
    const auto r = testing_support::runTankline("--levels-dir " + f.dir.path() + " --level 3 --frames 3 --data-dir " +
                                                f.dir / "data" + " --dump-state " + f.dir / "out.json", 30);
    // A refused level is no crash: the game still runs its frames, writes the state and ends with
    // 0, so the refusal is looked for in stderr and in the dump.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("level_03.json: /terrain/400: the level goes over its budget of 400 pieces"), std::string::npos)
        << r.err;
    const auto dump = json::parse(testing_support::readFile(f.dir / "out.json"));
    // The on-screen half of the refusal: the error canvas must be among those the game had when it
    // dumped its state.
    EXPECT_TRUE(dump["canvases"].contains("LevelErrorCanvas")) << dump["canvases"].dump();
}

} // namespace
