#pragma once
// Snow: soft flakes drifting down around whatever carries the effect (the camera).
#include "engine/core/object.h"

namespace content {

/// Flakes drift in a 36 m square centred 14 m ahead of `carrier`. Returns the effect object.
eng::Object* buildSnow(eng::Object* carrier, int flakes = 1500);

} // namespace content
