#pragma once
// Builds a level's layout file into the gameplay scene, and checks level files.
#include "content/levels/level_build.h"

#include <string>

namespace content::levels {

/// Builds the layout of `b.entry` under `b.env` (and `b.terrain`). On any problem the objects
/// made so far are destroyed and `b.problems` says why; nothing of a broken level is left.
bool buildLevelLayout(LevelBuild& b);

/// Builds the activity entries of `list` (at `ptr` in the file) under `parent`, appending each
/// one built to `out`; kinds that hold further activities (groups) build them with it.
void buildActivityList(LevelBuild& b, const nlohmann::json& list, const std::string& ptr, eng::Object* parent,
                       bool activeByDefault, std::vector<eng::Object*>& out);

/// Checks the catalogue and every level file it names by building each into a scratch scene
/// of a fresh engine-less check: unknown pieces, kinds, fields, wrong types and ranges.
LevelProblems checkLevels();

} // namespace content::levels
