#pragma once
// The gameplay scene ("Gameplay" and its city variant "Gameplay_city"): the chosen level built
// from its files, the level manager and level flow, the vehicles, the camera rig, the HUD, the
// driving controls and every panel of a level run.
#include "engine/core/scene.h"

namespace content {

void buildGameplay(eng::Scene& scene);

} // namespace content
