#pragma once
#include "app/game.h"

#include <string>

namespace app {
/// Starts SDL's video and tells whether a display is there to open a window on; `why` says what
/// is missing when not.
bool displayAvailable(std::string* why);

/// Runs the game in a window until it quits and returns the exit code; -1 when no window opens
/// (the caller then runs headless). Writes --screenshot from the last frame before closing.
int runWindowLoop(RunContext& ctx);
} // namespace app
