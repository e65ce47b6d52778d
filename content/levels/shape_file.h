#pragma once
// The shapes file (shapes.json, beside the catalogue): each mission shape's activities by kind,
// how many messages it shows, and its steps, each the activity it waits for and what follows in
// order ({"on": n}, {"message": n}, {"coins": n}, {"truck": n}, {"end": score}).
#include "content/levels/level_problems.h"
#include "game/level/mission_shape.h"

#include <string>
#include <vector>

namespace content::levels {

inline constexpr const char* kShapesFile = "shapes.json";

struct ShapeList {
    std::vector<MissionShape> shapes; ///< only the shapes that read cleanly
    LevelProblems problems;
};

/// Parses a shapes file; `file` names it in the problems.
ShapeList parseShapes(const std::string& text, const std::string& file = kShapesFile);
/// Reads the shapes file from the level source.
ShapeList readShapes();

} // namespace content::levels
