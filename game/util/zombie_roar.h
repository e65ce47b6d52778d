#pragma once
// A data asset the scenes fill; nothing in the game's code reads it.
#include "game/audio/zombie_sounds.h"

#include <memory>

/// A roar heard within a radius.
struct Zombie_Roar {
    float radiusMaxLimit = 0.0f;
    float radiusMaxLimitMargin = 0.0f;
    std::shared_ptr<Zombie_Sounds> _roarSounds;
};
