#pragma once
#include "app/game.h"

namespace app {
/// Runs the game in a window until it quits and returns the exit code; -1 when no window opens.
int runWindowLoop(RunContext& ctx);
} // namespace app
