#pragma once
// The "MainMenu" scene: seven screens over a 3D showroom, the coin counters, pop-ups and the
// loading screen, wired to the menu's components.
#include "engine/core/scene.h"

namespace content::menu {

void buildMainMenu(eng::Scene& scene);

} // namespace content::menu
