#pragma once
#include "engine/core/scene.h"

namespace content {
/// Registers every scene of the game and the development scenes with their names and build indices.
void registerScenes(eng::SceneManager& sm);
} // namespace content
