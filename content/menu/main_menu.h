#pragma once
// The "MainMenu" scene: seven screens over a 3D showroom, the coin counters, pop-ups and the
// loading screen, wired to the menu's components.
#include "engine/core/scene.h"

#include <array>

namespace content::menu {

/// Coin prices by model index; the first of each kind is free. A level pays 900 to 1200 coins,
/// so the second truck is affordable after one or two levels and the second truck and train
/// together after three.
inline constexpr std::array<int, 4> kTruckPrices = {0, 1000, 2200, 3800};
inline constexpr std::array<int, 4> kTrainPrices = {0, 1400, 2800, 4500};

void buildMainMenu(eng::Scene& scene);

} // namespace content::menu
