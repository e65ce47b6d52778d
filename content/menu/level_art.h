#pragma once
// What the level screen shows of each offered level: a painted preview, and from the level
// catalogue its title, mission sentence and the coins it pays.
#include "engine/render/texture.h"
#include "game/state/roster.h"

#include <array>
#include <memory>
#include <string>

namespace content::menu {

inline constexpr int kMenuLevels = game::kOfferedLevels;

/// Coins a mission pays on its own: 100 for the first objective, 100 for the last, 500 on completion.
inline constexpr int kMissionCoins = 700;

struct LevelCard {
    std::string title;
    std::string mission;
    int coins; // what completing it pays: the mission's coins plus the level's reward
};

/// Level `index` (0..9) as the catalogue describes it.
LevelCard levelCard(int index);
/// The painted preview of level `index` (0..4), 640 x 360, made once per process.
std::shared_ptr<eng::Sprite> levelPreview(int index);

} // namespace content::menu
