#pragma once
#include "app/game.h"

namespace app {
/// Runs the game in a window until it quits and returns the exit code; -1 when no window opens
/// (the caller then runs headless). Writes --screenshot from the last frame before closing.
int runWindowLoop(RunContext& ctx);
} // namespace app
