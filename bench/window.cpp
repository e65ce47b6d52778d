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
// What the slowest 1 % of window frames spend their time on, against the median frame:
//   slow_frame_update_ms        the game's part of the frame (input, fixed steps, updates)
//   slow_frame_draw_ms          drawing and showing it; median_frame_draw_ms for the median frame
//   slow_frames_allocating      the share of them in which our code allocated
// (A frame runs at most one fixed step here: 1/60 s frames over 1/50 s steps.)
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
    double slowUpdateMs = 0, slowDrawMs = 0, medianDrawMs = 0, slowAllocating = 0;
};

// Marks the end of the game's part of a frame: the last system before the renderer.
Clock::time_point g_drawStart;
struct DrawStart : eng::System {
    static constexpr eng::SystemOrder order = eng::SystemOrder::AdOverlay;
    void render() override { g_drawStart = Clock::now(); }
};

struct FrameRecord {
    double seconds, updateMs, drawMs;
    bool allocated;
};

// The slowest 1 % of `frames` (at least one) against the median frame.
void noteSlowFrames(std::vector<FrameRecord> frames, Block& out) {
    std::sort(frames.begin(), frames.end(), [](const FrameRecord& a, const FrameRecord& b) { return a.seconds > b.seconds; });
    const std::size_t slow = std::max<std::size_t>(1, frames.size() / 100);
    for (std::size_t i = 0; i < slow; ++i) {
        out.slowUpdateMs += frames[i].updateMs / double(slow);
        out.slowDrawMs += frames[i].drawMs / double(slow);
        out.slowAllocating += (frames[i].allocated ? 1.0 : 0.0) / double(slow);
    }
    out.medianDrawMs = frames[frames.size() / 2].drawMs;
}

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
    std::vector<FrameRecord> records;
    times.reserve(kFrames); // the bench's own growing would count as the frames' allocations
    records.reserve(kFrames);
    const double cpu0 = processCpuSeconds();
    const auto driver0 = test_support::driverAllocations(), ours0 = test_support::allocationsEverywhere();
    const auto t0 = Clock::now();
    auto last = t0;
    for (int i = 0; i < kFrames; ++i) {
        const auto allocs = test_support::allocationsEverywhere();
        frame();
        const auto now = Clock::now();
        const bool allocated = test_support::allocationsEverywhere() != allocs;
        const double seconds = std::chrono::duration<double>(now - last).count();
        times.push_back(seconds);
        records.push_back({seconds, std::chrono::duration<double, std::milli>(g_drawStart - last).count(),
                           std::chrono::duration<double, std::milli>(now - g_drawStart).count(), allocated});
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
    noteSlowFrames(std::move(records), out);
    rs.detach();
    return true;
}

void measure(benchmark::State& state, const std::function<void()>& frame) {
    eng::setProgramCacheDir(eng::cacheDir() + "/programs"); // later contexts load the linked programs
    eng::Engine::current().system<DrawStart>();
    std::vector<double> wFps, oFps, wCpu, oCpu, wLow, ratio, driver, ours, slowUpdate, slowDraw, medianDraw, slowAlloc;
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
            slowUpdate.push_back(win.slowUpdateMs);
            slowDraw.push_back(win.slowDrawMs);
            medianDraw.push_back(win.medianDrawMs);
            slowAlloc.push_back(win.slowAllocating);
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
    state.counters["slow_frame_update_ms"] = median(slowUpdate);
    state.counters["slow_frame_draw_ms"] = median(slowDraw);
    state.counters["median_frame_draw_ms"] = median(medianDraw);
    state.counters["slow_frames_allocating"] = median(slowAlloc);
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
