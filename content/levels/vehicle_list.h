#pragma once
// The vehicles file (vehicles.json, beside the catalogue): the trucks and trains of the game in
// carousel order, each with its model's object name, price, unlock key and the registered model
// builder that draws it.
#include "content/levels/level_problems.h"
#include "game/state/roster.h"

#include <string>
#include <vector>

namespace content::levels {

inline constexpr const char* kVehiclesFile = "vehicles.json";

struct VehicleList {
    std::vector<game::RosterVehicle> trucks, trains; ///< only the entries that read cleanly
    LevelProblems problems;
};

/// Parses a vehicles file; `file` names it in the problems.
VehicleList parseVehicles(const std::string& text, const std::string& file = kVehiclesFile);
/// Reads the vehicles file from the level source.
VehicleList readVehicles();

} // namespace content::levels
