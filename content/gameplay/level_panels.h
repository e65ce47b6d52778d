#pragma once
// The gameplay scene's own canvas: top bar (coins, timer, pause, help), the truck and train
// controls, the banners, the fade image and the panels of a level run, wired to the level
// manager and the level flow.
#include "content/levels/level_catalogue.h"
#include "engine/core/scene.h"

class Level_Manager;
class Level_Changer;

namespace content {

inline constexpr const char* kLevelCanvas = "LevelCanvas";

void buildLevelPanels(eng::Scene& scene, Level_Manager& lm, Level_Changer& lc, const levels::LevelEntry& entry,
                      int level);

/// Covers the level with the problems of its files and a way back to the menu.
void showLevelProblems(eng::Scene& scene, Level_Changer& lc, const levels::LevelProblems& problems);

} // namespace content
