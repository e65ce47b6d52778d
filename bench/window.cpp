// Frame rate in a real window against offscreen, side by side, on two cores at 1280x720: the
// menu, the proving ground and every level (the autopilot driving, past the briefing). Blocks of
// frames in a visible X window (shown through the window's back buffer and swapped, no vsync)
// alternate with blocks drawn offscreen; medians over the blocks:
//   window_fps, offscreen_fps   frames a second (goal: window at least 60)
//   window_1pct_low_fps         the frame rate of the slowest 1 % of window frames (goal: 50)
//   window_over_offscreen       the ratio of the two frame rates
//   window_cpu_ms, offscreen_cpu_ms  the CPU time of every thread per frame, the rasteriser's
//                               included: steadier than the wall clock on a shared machine
//   driver_allocs_per_frame     heap allocations a window frame by the GL driver and the window
//                               system (goal: at most 50 in level 4)
//   our_allocs_per_frame        those of everything else, on every thread (goal: none)
// With no DISPLAY the benchmark starts its own Xvfb.
#include "bench/cpu.h"
#include "bench/display.h"
#include "tests/support/alloc_count.h"
#include "app/autopilot.h"
#include "app/headless_game.h"
#include "engine/render/gl_context.h"
#include "engine/render/program_cache.h"
#include "engine/render/render_system.h"
#include "engine/storage/data_dir.h"
#include "game/level/level_manager.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kBlocks = 3, kWarm = 30, kFrames = 150;

using bench_support::processCpuSeconds;

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Block {
    double fps = 0, cpuMs = 0, lowFps = 0, driverAllocs = 0, ourAllocs = 0;
};

// One block: a fresh context of the kind asked, warmed, then `kFrames` timed frames.
bool runBlock(bool window, const std::function<void()>& frame, Block& out) {
    auto& rs = eng::RenderSystem::get();
    std::string why;
    auto ctx = rs.openContext({.width = kWidth, .height = kHeight, .title = "bench", .offscreen = !window,
                               .visible = window, .vsync = false},
                              &why);
    if (!ctx || !rs.attach(ctx.get(), window)) return false;
    for (int i = 0; i < kWarm; ++i) frame();
    glFinish();
    std::vector<double> times;
    const double cpu0 = processCpuSeconds();
    const auto driver0 = test_support::driverAllocations(), ours0 = test_support::allocationsEverywhere();
    const auto t0 = Clock::now();
    auto last = t0;
    for (int i = 0; i < kFrames; ++i) {
        frame();
        const auto now = Clock::now();
        times.push_back(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    glFinish();
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    out.fps = kFrames / wall;
    out.cpuMs = (processCpuSeconds() - cpu0) / kFrames * 1000;
    out.driverAllocs = double(test_support::driverAllocations() - driver0) / kFrames;
    out.ourAllocs = double(test_support::allocationsEverywhere() - ours0) / kFrames;
    std::sort(times.begin(), times.end());
    out.lowFps = 1.0 / times[std::size_t(0.99 * double(times.size() - 1))];
    rs.detach();
    return true;
}

void measure(benchmark::State& state, const std::function<void()>& frame) {
    eng::setProgramCacheDir(eng::cacheDir() + "/programs"); // later contexts load the linked programs
    std::vector<double> wFps, oFps, wCpu, oCpu, wLow, ratio, driver, ours;
    for (auto _ : state) {
        for (int b = 0; b < kBlocks; ++b) {
            Block off, win;
            if (!runBlock(false, frame, off) || !runBlock(true, frame, win)) {
                state.SkipWithError("no GL context (offscreen, or a window on the display)");
                return;
            }
            oFps.push_back(off.fps);
            wFps.push_back(win.fps);
            oCpu.push_back(off.cpuMs);
            wCpu.push_back(win.cpuMs);
            wLow.push_back(win.lowFps);
            ratio.push_back(win.fps / off.fps);
            driver.push_back(win.driverAllocs);
            ours.push_back(win.ourAllocs);
        }
    }
    state.counters["window_fps"] = median(wFps);
    state.counters["offscreen_fps"] = median(oFps);
    state.counters["window_1pct_low_fps"] = median(wLow);
    state.counters["window_over_offscreen"] = median(ratio);
    state.counters["window_cpu_ms"] = median(wCpu);
    state.counters["offscreen_cpu_ms"] = median(oCpu);
    state.counters["driver_allocs_per_frame"] = median(driver);
    state.counters["our_allocs_per_frame"] = median(ours);
}

void BM_WindowScene(benchmark::State& state, const char* scene) {
    app::HeadlessGame g(scene);
    g.frames(240); // past the opening fades
    measure(state, [&] { g.engine->frame(1.0 / 60); });
}

void BM_WindowLevel(benchmark::State& state) {
    Level_Manager::levels = int(state.range(0)) - 1;
    Level_Manager::train = 0;
    app::HeadlessGame g("Gameplay");
    app::Autopilot pilot;
    auto frame = [&] {
        pilot.beforeFrame(1.0 / 60);
        g.engine->frame(1.0 / 60);
    };
    for (int i = 0; i < 240; ++i) frame(); // past the briefing, driving
    measure(state, frame);
}

} // namespace

BENCHMARK_CAPTURE(BM_WindowScene, MainMenu, "MainMenu")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowScene, ProvingGround, "proving-ground")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WindowLevel)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
    bench_support::pinToCores(2);
    const pid_t xvfb = bench_support::startXvfb();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench_support::stopXvfb(xvfb);
    return 0;
}
