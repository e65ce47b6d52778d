#pragma once
// Rain: streaks falling around whatever carries the effect (the camera, so it rains wherever
// the player looks), from a fixed pool of particles.
#include "engine/core/object.h"

namespace content {

/// Drops live in a 48 m square around `carrier`, born 14 m above it. Returns the effect object.
eng::Object* buildRain(eng::Object* carrier, int drops = 2000);

} // namespace content
