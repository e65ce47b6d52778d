// The levels under the autopilot, headless on one core:
//   x_real_time        game seconds played per wall-clock second, from the briefing to the
//                      result, scene build excluded (goal: at least 400 on levels 4 and 9)
//   allocs_per_frame   heap allocations in a steady frame of a level being driven (goal: 0)
#include "app/autopilot.h"
#include "app/headless_game.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include <benchmark/benchmark.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

// Counting allocations means replacing the global allocator; GCC cannot see the pairing.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

static std::atomic<uint64_t> g_allocs{0};
void* operator new(size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 1.0 / 60.0;

bool finished() {
    Level_Changer* lc = Level_Changer::instance();
    return lc && (lc->runState() == Level_Changer::RunState::Completed || lc->runState() == Level_Changer::RunState::Failed);
}

void BM_AutopilotLevel(benchmark::State& state) {
    const int level = int(state.range(0));
    double played = 0.0, wall = 0.0;
    bool completed = true;
    for (auto _ : state) {
        Level_Manager::levels = level - 1;
        Level_Manager::train = 0;
        app::HeadlessGame g("Gameplay");
        app::Autopilot pilot;
        const auto t0 = Clock::now();
        int frames = 0;
        while (!finished() && frames < 60 * 60 * 20) {
            pilot.beforeFrame(kStep);
            g.engine->frame(kStep);
            ++frames;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds); // the scene's build and teardown are not play
        wall += seconds;
        played += frames * kStep;
        if (Level_Changer* lc = Level_Changer::instance()) completed = completed && lc->runState() == Level_Changer::RunState::Completed;
    }
    state.counters["x_real_time"] = played / wall;
    state.counters["game_seconds"] = played / double(state.iterations());
    state.counters["completed"] = completed ? 1 : 0;
}
BENCHMARK(BM_AutopilotLevel)->Arg(4)->Arg(9)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A steady frame while the autopilot drives: the train on its route (level 2) and the truck on
// the road (level 1), 20 seconds in.
void BM_LevelFrameAllocations(benchmark::State& state) {
    Level_Manager::levels = int(state.range(0)) - 1;
    Level_Manager::train = 0;
    app::HeadlessGame g("Gameplay");
    app::Autopilot pilot;
    for (int i = 0; i < 60 * 20; ++i) {
        pilot.beforeFrame(kStep);
        g.engine->frame(kStep);
    }
    const uint64_t before = g_allocs.load();
    uint64_t frames = 0;
    for (auto _ : state) {
        pilot.beforeFrame(kStep);
        g.engine->frame(kStep);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(g_allocs.load() - before) / double(frames);
}
BENCHMARK(BM_LevelFrameAllocations)->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMicrosecond);

void pinToOneCore() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(c, &one);
            sched_setaffinity(0, sizeof one, &one);
            return;
        }
}

} // namespace

int main(int argc, char** argv) {
    pinToOneCore();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
