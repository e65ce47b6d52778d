#pragma once
#include "engine/core/scene.h"

namespace content {
/// The start-up scene: the title background and the consent panel.
void buildStartupScene(eng::Scene& scene);
} // namespace content
