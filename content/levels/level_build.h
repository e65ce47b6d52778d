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

/// What one level file may ask to be built, so that no file can make the game take gigabytes and
/// minutes: each piece is bounded on its own, and these bound them all together. The shipped
/// levels use a tenth of each or less.
struct LevelBudget {
    static constexpr double kPieces = 400;           ///< entries of every list, activities included
    static constexpr double kLandscapeArea = 4.0e7;  ///< square units of landscape (one of the largest fits)
    static constexpr double kTrees = 20000;          ///< trees on all the landscapes
    static constexpr double kRoadLength = 40000;     ///< units of road, city streets included
    static constexpr double kRailLength = 40000;     ///< units of route
    static constexpr double kParticles = 20000;      ///< particles the level's effects may hold at once

    double pieces = 0, landscapeArea = 0, trees = 0, roadLength = 0, railLength = 0, particles = 0;
    std::set<std::string> spent; ///< budgets already gone over (each is reported once)
};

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

    LevelBudget budget;

    /// Records a problem at `pointer` of this level's file.
    void fail(const std::string& pointer, const std::string& why) { problems.add(file, pointer, why); }

    /// Adds `amount` to `used`; false, with the problem at `pointer` the first time, once the
    /// level goes over `limit` of what `what` names ("square units of landscape").
    bool spend(const std::string& pointer, double& used, double amount, double limit, const std::string& what);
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
