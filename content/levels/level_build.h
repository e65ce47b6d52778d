#pragma once
// What a level's builders share while one level's layout is built: the scene, the level's
// environment object, its catalogue entry, and the objects made so far by their names.
#include "content/levels/level_catalogue.h"
#include "content/levels/level_problems.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng {
class WaypointContainer;
}

namespace content::levels {

struct LevelBuild {
    LevelBuild(eng::Scene& s, int index, const LevelEntry& e) : scene(s), levelIndex(index), entry(e) {}

    eng::Scene& scene;
    int levelIndex = 0;
    const LevelEntry& entry;
    std::string file;            ///< the layout file, for problems
    eng::Object* env = nullptr;  ///< the level's environment: its script, activities and pieces
    eng::Object* terrain = nullptr;
    LevelProblems problems;

    std::vector<eng::Object*> activities;            ///< in chain order
    std::vector<eng::Object*> failZones;
    std::map<std::string, eng::Object*> spawns;      ///< "truck", "train", ...: empty markers
    std::map<std::string, eng::WaypointContainer*> routes;
    std::map<std::string, eng::Object*> named;       ///< every piece, activity and zone with a "name"
    std::vector<eng::Object*> parkedTrains;
    std::vector<std::string> messages;               ///< the mission's HUD messages, by index

    /// Records a problem at `pointer` of this level's file.
    void fail(const std::string& pointer, const std::string& why) { problems.add(file, pointer, why); }
};

/// Where a piece or activity goes and what else its entry holds.
struct Placement {
    std::string pointer;         ///< JSON pointer of the entry, for problems
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};    ///< Euler degrees
    const nlohmann::json* entry = nullptr; ///< the whole entry, for the builder's own settings
    mutable std::set<std::string> read;    ///< settings the builder asked for; others are unknown
};

/// Reads an optional setting of a piece entry into `out` (left as it is when the entry has no
/// such key) with the engine's field types (bool, int, float, string, vec3, Color, lists of
/// strings or numbers) and, for numbers, within `range`; records a problem and returns false
/// when it does not fit.
template <class T>
bool readSetting(LevelBuild& b, const Placement& p, const char* key, T& out, const eng::FieldRange& range = {});

} // namespace content::levels
