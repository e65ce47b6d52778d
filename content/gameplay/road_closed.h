#pragma once
#include "engine/core/scene.h"

namespace content {
/// Stands in for the gameplay scenes until their levels are built: says which level and
/// vehicles were chosen and leads back to the menu.
void buildRoadClosed(eng::Scene& scene);
} // namespace content
