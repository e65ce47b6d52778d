#pragma once
// A data asset the scenes fill; nothing in the game's code reads it.
#include "engine/core/object.h"

#include <vector>

/// Effect templates for hits and deaths.
struct Zombie_bloodPrefabs {
    std::vector<eng::ObjRef> _bloodParticles;
    eng::ObjRef deathParticle;
};
