#pragma once
// A level folder for tests that need a level whose content they know: the shipped catalogue,
// vehicles and shapes with every level on one small "free" layout (a road, the truck's spawn, a goal box that ends
// the level 210 m ahead), so no mission script plays along. Read instead of the built-in files
// while the object lives.
#include "../engine/storage/temp_folder.h"
#include "content/levels/level_catalogue.h"
#include "content/levels/level_source.h"
#include "content/levels/shape_file.h"
#include "content/levels/vehicle_list.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace testing_support {

struct FreeLevels {
    TempFolder dir;
    /// `edit` may change the catalogue further (a short time limit, a broken value).
    explicit FreeLevels(const std::function<void(nlohmann::json&)>& edit = {}) {
        std::string why;
        auto cat = nlohmann::json::parse(*content::levels::readLevelFile(content::levels::kCatalogueFile, why));
        for (auto& l : cat["levels"]) {
            l["shape"] = "free";
            l["layout"] = "free.json";
        }
        if (edit) edit(cat);
        writeFile(dir / content::levels::kCatalogueFile, cat.dump(1));
        for (const char* file : {content::levels::kVehiclesFile, content::levels::kShapesFile})
            writeFile(dir / file, *content::levels::readLevelFile(file, why));
        writeFile(dir / "free.json", R"({
  "terrain": [{"piece": "ground", "size": [600, 1, 600]}],
  "pieces": [{"piece": "road", "length": 300}, {"piece": "station_box", "position": [12, 0, 110]}],
  "spawns": {"truck": {"position": [0, 0, -100]}},
  "activities": [{"kind": "goal", "name": "Goal", "position": [0, 0, 110], "size": [12, 5, 8], "score": 500}]
})");
        content::levels::setLevelsDir(dir.path());
        content::levels::reloadCatalogue();
    }
    ~FreeLevels() {
        content::levels::setLevelsDir("");
        content::levels::reloadCatalogue();
    }
    std::string path() const { return dir.path(); }
};

} // namespace testing_support
