#pragma once
#include "app/autopilot.h"
#include "app/options.h"
#include "app/script.h"

namespace eng {
class Engine;
}

namespace app {

struct RunContext {
    const Options& opts;
    eng::Engine& engine;
    ScriptRunner* script; // null without --script
    Autopilot* autopilot = nullptr; // null without --autopilot
    int exitCode = 0;
};

/// Sets up the data folder, the log, the engine and the scenes, then runs the game.
int runGame(const Options& opts);

/// One frame of the shared loop body (script step, frame, bounds); false when the run ends.
bool stepFrame(RunContext& ctx, double frameSeconds, uint64_t& frames);

} // namespace app
