// The shipped level files and what a broken one reports: `file: JSON pointer: why`.
#include "../../engine/storage/temp_folder.h"
#include "content/levels/level_catalogue.h"
#include "content/levels/level_loader.h"
#include "content/levels/level_source.h"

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
    testing_support::TempFolder dir;
    LevelFolder() {
        for (const auto& name : content::levels::builtInLevelFiles()) {
            std::string why;
            testing_support::writeFile(dir / name, *content::levels::readLevelFile(name, why));
        }
        content::levels::setLevelsDir(dir.path());
    }
    ~LevelFolder() { content::levels::setLevelsDir(""); }
    void edit(const std::string& file, const std::function<void(json&)>& fn) {
        json j = json::parse(testing_support::readFile(dir / file));
        fn(j);
        testing_support::writeFile(dir / file, j.dump(1));
    }
};

TEST(LevelFiles, EveryShippedFileChecksClean) {
    const auto problems = checkLevels();
    EXPECT_TRUE(problems.empty()) << problems.lines.front();
    const auto cat = content::levels::readCatalogue();
    ASSERT_EQ(cat.levels.size(), 10u);
    for (const auto& e : cat.levels) EXPECT_FALSE(e.title.empty());
}

TEST(LevelFiles, ABrokenFileIsReportedWithItsFileAndPointer) {
    struct Case {
        const char* what;
        std::function<void(LevelFolder&)> breakIt;
        std::string want;
    };
    const std::vector<Case> cases = {
        {"missing layout", [](LevelFolder& f) { std::remove((f.dir / "level_04.json").c_str()); },
         "level_04.json: /: cannot be read from "},
        {"a FIFO for a layout", [](LevelFolder& f) {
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
        {"no vehicles file", [](LevelFolder& f) { std::remove((f.dir / "vehicles.json").c_str()); },
         "vehicles.json: /: cannot be read from "},
        {"unknown shape", [](LevelFolder& f) { f.edit("catalogue.json", [](json& j) { j["levels"][0]["shape"] = "L9"; }); },
         "catalogue.json: /levels/0/shape: expected one of L1, L2, L3, L4, L5, free"},
        {"fog that ends before it starts", [](LevelFolder& f) {
             f.edit("catalogue.json", [](json& j) { j["levels"][8]["light"]["fogStart"] = 200; j["levels"][8]["light"]["fogEnd"] = 150; });
         },
         "catalogue.json: /levels/8/light/fogEnd: expected more than fogStart"},
        {"a sun colour past white", [](LevelFolder& f) {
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
        LevelFolder f;
        c.breakIt(f);
        const auto problems = checkLevels();
        ASSERT_FALSE(problems.empty()) << c.what;
        const bool found = std::any_of(problems.lines.begin(), problems.lines.end(),
                                       [&](const std::string& l) { return l.rfind(c.want, 0) == 0; });
        EXPECT_TRUE(found) << c.what << ": got " << problems.lines.front();
    }
}

} // namespace
