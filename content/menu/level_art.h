#pragma once
// What the level screen shows of each offered level: a painted preview, a title, the mission
// sentence and the coins it pays.
#include "engine/render/texture.h"

#include <array>
#include <memory>
#include <string>

namespace content::menu {

inline constexpr int kMenuLevels = 5;

struct LevelCard {
    std::string title;
    std::string mission;
    int coins; // what completing it pays: 700 plus the level's reward
};

const std::array<LevelCard, kMenuLevels>& levelCards();
/// The painted preview of level `index` (0..4), 640 x 360, made once per process.
std::shared_ptr<eng::Sprite> levelPreview(int index);

} // namespace content::menu
