#pragma once
#include "app/game.h"

#include <string>

namespace app {
/// Starts SDL's video and tells whether a display is there to open a window on; `why` says what
/// is missing when not.
bool displayAvailable(std::string* why);

/// Runs the game in a window until it quits and returns the exit code; -1 when no window opens
/// (the caller then runs headless). Writes --screenshot from the last frame before closing.
/// In a browser it starts the page's frame loop and returns kBrowserLoopRuns at once.
int runWindowLoop(RunContext& ctx);

/// runWindowLoop in a browser: the page's frame loop runs the game from now on, after main has
/// returned, so the run's state (RunContext and what it points to) must outlive the caller.
inline constexpr int kBrowserLoopRuns = -2;
} // namespace app
