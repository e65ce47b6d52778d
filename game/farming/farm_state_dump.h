#pragma once
// The farm's part of the state dump: each machine's kind, flags and fill, each field's stage
// and progress, so scripted runs can check them.
#include "engine/core/engine.h"

namespace game {
void registerFarmStateDump(eng::Engine& engine);
}
