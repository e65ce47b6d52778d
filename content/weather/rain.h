#pragma once
// Rain: streaks falling around whatever carries the effect (the camera, so it rains wherever
// the player looks), from a fixed pool of particles.
#include "engine/core/object.h"

namespace content {

/// Drops fall in a 36 m square centred 14 m ahead of `carrier` (the camera), born above it.
/// Returns the effect object.
eng::Object* buildRain(eng::Object* carrier, int drops = 2000);

} // namespace content
