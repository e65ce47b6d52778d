#pragma once
#include "app/autopilot.h"
#include "app/options.h"
#include "app/script.h"

namespace eng {
class Engine;
}

namespace app {

class ReplayRecorder;
class ReplayPlayer;

struct RunContext {
    const Options& opts;
    eng::Engine& engine;
    ScriptRunner* script; // null without --script
    Autopilot* autopilot = nullptr; // null without --autopilot
    int exitCode = 0;
    ReplayRecorder* recorder = nullptr; // with --record
    ReplayPlayer* replay = nullptr;     // with --replay: it feeds every frame and ends the run
};

/// Sets up the data folder, the log, the engine and the scenes, then runs the game.
int runGame(const Options& opts);

/// Everything the game adds to a fresh engine before its first scene: the ad service and overlay
/// (per `--ads`), the end-of-frame and scene-change hooks, the state dump sections, the scenes and
/// the script steps. Benchmarks use it to measure the frames the game really runs.
void setUpEngine(eng::Engine& engine, const Options& opts);

/// A signal or the game asked the run to end.
bool stopRequested();

/// One frame of the shared loop body (script step, frame, bounds); false when the run ends.
bool stepFrame(RunContext& ctx, double frameSeconds, uint64_t& frames);

} // namespace app
