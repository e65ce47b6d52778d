#pragma once
// Every subsystem registers its pieces, activity kinds and mission scripts from a function in
// its own file; the loader calls them all, once, from the list in registrations.cpp.
#include "content/levels/kind_registry.h"
#include "content/levels/piece_registry.h"
#include "game/level/mission_shape.h"

namespace content::levels {

/// Runs the registration list once per process.
void registerLevelContent();

// The list (one line each, in registrations.cpp).
void registerBasicPieces(PieceRegistry& p);    // ground, road, station box, markers
void registerPlacePieces(PieceRegistry& p);    // landscape, roads, refinery, stations, city, camps, parked trains
void registerMissionKinds(KindRegistry& k);    // destinations, route points, train checks, station stops
void registerTrainPieces(PieceRegistry& p);    // train_1..train_4, self_driving_train
void registerObjectiveKinds(KindRegistry& k);  // the objective triggers, groups and train checks
void registerFarmingContent(PieceRegistry& p, KindRegistry& k); // fields, machines, weather, scene helpers
void registerStandInContent(PieceRegistry& p, KindRegistry& k); // stand-ins until the real ones land

/// Checks a built level against its mission shape and adds the shape's script (problems in `b`).
void addMissionScript(LevelBuild& b, const MissionShape& shape);

} // namespace content::levels
