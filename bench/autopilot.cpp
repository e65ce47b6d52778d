// The autopilot playing whole levels headless on one core, as `--level N --autopilot` does:
// game seconds per second of wall time from the briefing to the result (the scene's build
// excluded; goal: at least 400), and the heap allocations of the frames while it drives the
// train and then the truck (goal: none), the whole frame's and the autopilot's own (which plans
// a way once per objective and nothing else).
#include "app/autopilot.h"
#include "app/headless_game.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include "tests/support/alloc_count.h"
#include "bench/cpu.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 900;

void BM_AutopilotLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    uint64_t steadyFrames = 0, steadyAllocs = 0, allocFrames = 0, pilotAllocFrames = 0;
    bool completed = false;
    for (auto _ : state) {
        Level_Manager::levels = level - 1;
        Level_Manager::train = 0;
        app::HeadlessGame game("Gameplay");
        app::Autopilot pilot;
        int frames = 0;
        int lastPanel = -1, sincePanelChange = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = bench_support::threadCpuSeconds();
        for (; frames < kMaxFrames && !pilot.finished(); ++frames) {
            // A steady frame: driving the same vehicle for a second already, time running.
            Level_Manager* lm = Level_Manager::instance();
            const int panel = lm ? lm->drivenPanel() : -1;
            sincePanelChange = panel == lastPanel ? sincePanelChange + 1 : 0;
            lastPanel = panel;
            const Level_Changer* lc = Level_Changer::instance();
            const bool running = lc && lc->runState() == Level_Changer::RunState::Running;
            const uint64_t before = test_support::allocationsEverywhere();
            pilot.beforeFrame(kStep);
            const uint64_t byPilot = test_support::allocationsEverywhere() - before;
            game.engine->frame(kStep);
            const uint64_t made = test_support::allocationsEverywhere() - before;
            if (running && sincePanelChange > 60 && frames > 600) {
                ++steadyFrames;
                steadyAllocs += made;
                allocFrames += made > 0;
                pilotAllocFrames += byPilot > 0;
            }
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpuSeconds += bench_support::threadCpuSeconds() - c0;
        gameSeconds += frames * kStep;
        const Level_Changer* lc = Level_Changer::instance();
        completed = lc && lc->runState() == Level_Changer::RunState::Completed;
    }
    if (!completed) state.SkipWithError("the autopilot did not complete the level");
    state.counters["times_real_time"] = gameSeconds / wallSeconds;
    // The same on the CPU time the run got: what a core of its own would give on a busy machine.
    state.counters["times_real_time_cpu"] = gameSeconds / cpuSeconds;
    state.counters["game_seconds"] = gameSeconds / double(state.iterations());
    state.counters["steady_allocs_per_frame"] = steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0.0;
    // Frames that allocate at all (new contacts, objectives switching on and off, their sounds),
    // and those in which the autopilot did (a new objective's way is planned in one frame).
    state.counters["frames_allocating"] = double(allocFrames) / double(state.iterations());
    state.counters["autopilot_frames_allocating"] = double(pilotAllocFrames) / double(state.iterations());
    state.counters["steady_frames"] = double(steadyFrames) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_AutopilotLevel)->Arg(4)->Arg(9)->Iterations(2)->Unit(benchmark::kSecond);

// One core, as the goal is stated: pinned before the engine starts any thread.
int main(int argc, char** argv) {
    bench_support::pinToCores(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
