#pragma once
// The roster: the levels, trucks and trains of this game, read from the level catalogue and the
// vehicles file beside it. It is the one source of every count: how many levels, trucks and
// trains there are, what each is called, costs and is unlocked by, and which vehicles a level
// needs. Tables in the game are views over it (`RosterList`, `RosterCount`), so a count written
// a second time cannot drift from the data.
//
// The roster is read by the content layer (which knows the files and the model builders) and
// handed over with `setRoster`; the first read of `roster()` before that asks the registered
// loader, so a view read early still sees the files.
#include "game/audio/ranged_float.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace game {

/// The vehicles a level needs, so the carousels the menu leads through.
struct LevelVehicles {
    bool truck = true;
    bool train = false;
};

struct RosterLevel {
    std::string title;       ///< the menu card's title
    std::string objective;   ///< the briefing's objective sentence
    int reward = 0;          ///< coins paid on completion on top of the mission score
    LevelVehicles vehicles;
    std::string shape;       ///< the mission shape's name ("L1".."L5", "free")
    float twoStarsLeft = 0.0f;   ///< seconds left at the end that win two stars
    float threeStarsLeft = 0.0f; ///< ...and three; finishing at all wins one
};

/// A train's driving and engine voice.
struct TrainTuning {
    float maxSpeed = 10.0f;    ///< route units per second
    float acceleration = 1.0f; ///< per second at full throttle
    float brakeAccel = 1.0f;   ///< braking factor per second
    int wagons = 3;            ///< tank wagons behind the locomotive
    RangedFloat volume{0.7f, 0.85f}; ///< the engine loops' volume range
    RangedFloat pitch{0.95f, 1.05f}; ///< and pitch range: each train has its own voice
};

struct RosterVehicle {
    std::string name;      ///< the model's object name in the scenes ("Truck1_Hauler")
    int price = 0;         ///< coins in the carousel's lock
    std::string unlockKey; ///< the saved flag that unlocks it ("t1")
    std::string model;     ///< the registered model builder that draws it
    std::string title;     ///< the carousel's name plate ("RED HAULER")
    std::string tag;       ///< and its tag line
    std::array<float, 4> stats{}; ///< durability, armour, speed, handling (0..100)
    TrainTuning tuning;    ///< trains only
};

struct Roster {
    std::vector<RosterLevel> levels;
    std::vector<RosterVehicle> trucks;
    std::vector<RosterVehicle> trains;

    // Columns of the lists above, kept beside them for the views.
    std::vector<std::string> objectiveTexts;
    std::vector<int> rewards;
    std::vector<LevelVehicles> levelVehicles;
    std::vector<std::string> truckKeys, trainKeys;
    std::vector<int> truckPrices, trainPrices;
};

/// Levels the menu's level screen offers, whatever the roster holds: a choice of the menu's
/// design, which the level screen's cards, its wrapping and `Level_Manager::Next` share.
inline constexpr int kOfferedLevels = 5;

/// The roster of this process (read through the loader on first use).
const Roster& roster();
inline int levelCount() { return int(roster().levels.size()); }
inline int truckCount() { return int(roster().trucks.size()); }
inline int trainCount() { return int(roster().trains.size()); }
/// Replaces the roster (its columns are filled here).
void setRoster(Roster r);
/// The loader `roster()` calls when nothing was set yet.
void setRosterLoader(void (*load)());

/// A list of the roster read like the fixed table it replaces: indexing, size, range-for.
template <class T, std::vector<T> Roster::*List>
struct RosterList {
    const std::vector<T>& get() const { return roster().*List; }
    const T& operator[](std::size_t i) const { return get()[i]; }
    std::size_t size() const { return get().size(); }
    auto begin() const { return get().begin(); }
    auto end() const { return get().end(); }
};

/// A count of the roster read like the constant it replaces.
template <class T, std::vector<T> Roster::*List>
struct RosterCount {
    operator int() const { return int((roster().*List).size()); }
};

using LevelCount = RosterCount<RosterLevel, &Roster::levels>;
using TruckCount = RosterCount<RosterVehicle, &Roster::trucks>;
using TrainCount = RosterCount<RosterVehicle, &Roster::trains>;

} // namespace game
