// Rendering costs on the machine's GL (llvmpipe offscreen in CI), measured on two cores (the
// benchmark pins itself to the first two it may use and gives llvmpipe two threads unless
// LP_NUM_THREADS says otherwise):
//   fps                       frames a second of a scene of the game at 1280x720, rendered as
//                             the game renders it (goal: at least 60 for every scene)
//   first_frame_vs_empty      a fresh process's first finished frame of the start-up scene, the
//                             menu and a level in a window, against an empty SDL window's first
//                             frame in a fresh process, medians of pairs of runs (goal: at most 2;
//                             Cold: a first launch, every cache empty, goal at most 3)
//   level fps                 every level from the chase camera while the autopilot drives it
//                             (goal: at least 60 for every level)
//   cpu_ms_all_threads        the CPU time of every thread of the process per frame, the
//                             rasteriser's included: steadier than fps on a shared machine, and at
//                             most 33 ms on two cores for 60 fps
//   drawCalls, driver_allocs_per_frame  GL draw calls a frame, and the heap allocations the GL
//                             driver makes a frame (software GL allocates for every draw, every
//                             instance of one, every 1024 indices, every change of texture,
//                             blending or culling, and every 64 KB of binned triangles)
//   ui_ms                     the UI pass alone: a scene's draw list over a cleared frame, less
//                             the cleared frame without it, each frame finished before the next;
//                             ui_share_of_60fps_frame is the same against a 60 fps frame's time
// Both first frames are timed from the moment the parent starts the child, so loading the
// program and its libraries counts on both sides.
// The game's child keeps its linked shaders between runs as the game's window does, so every
// child after the first on a machine loads them instead of compiling; the cold runs give both
// children a cache folder of their own, empty (ours and the driver's shader cache).
// With no DISPLAY the benchmark starts its own Xvfb.
#include "bench/child_seconds.h"
#include "bench/cpu.h"
#include "bench/display.h"
#include "tests/support/alloc_count.h"
#include "app/autopilot.h"
#include "app/headless_game.h"
#include "game/level/level_manager.h"
#include "engine/render/gl_context.h"
#include "engine/render/program_cache.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720;

eng::GlContextOptions contextOptions(bool offscreen) {
    return {.width = kWidth, .height = kHeight, .title = "bench", .offscreen = offscreen, .visible = !offscreen,
            .vsync = false};
}

std::unique_ptr<eng::GlContext> makeContext(bool offscreen, std::string* why) {
    return eng::GlContext::create(contextOptions(offscreen), why);
}

// An offscreen 1280x720 context the render system draws into; null (the benchmark skipped) when
// there is none.
std::unique_ptr<eng::GlContext> attachOffscreen(benchmark::State& state) {
    std::string why;
    auto ctx = makeContext(true, &why);
    if (!ctx) {
        state.SkipWithError(("no GL context: " + why).c_str());
        return nullptr;
    }
    eng::RenderSystem::get().attach(ctx.get(), false);
    return ctx;
}

// Renders `frame` at 1280x720: `warm` frames first (past the opening fades, caches warm), then
// the timed ones.
template <class Frame>
void measureFps(benchmark::State& state, int warm, Frame frame) {
    auto ctx = attachOffscreen(state);
    if (!ctx) return;
    auto& rs = eng::RenderSystem::get();
    for (int i = 0; i < warm; ++i) frame();
    auto t0 = Clock::now();
    const double cpu0 = bench_support::processCpuSeconds();
    const auto driver0 = test_support::driverAllocations();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    glFinish();
    const double n = double(std::max<int64_t>(frames, 1));
    double perFrame = std::chrono::duration<double>(Clock::now() - t0).count() / n;
    state.counters["fps"] = 1.0 / perFrame;
    // Every thread's time, the rasteriser's included: on a loaded machine the wall clock waits for
    // other programs, this does not. Two cores give 33 ms of it per frame at 60 fps.
    state.counters["cpu_ms_all_threads"] = (bench_support::processCpuSeconds() - cpu0) / n * 1000;
    state.counters["driver_allocs_per_frame"] = double(test_support::driverAllocations() - driver0) / n;
    state.counters["drawCalls"] = rs.stats().drawCalls;
    state.counters["triangles"] = double(rs.stats().triangles);
    rs.detach();
}

void BM_SceneFps(benchmark::State& state, const char* scene) {
    app::HeadlessGame g(scene);
    measureFps(state, 300, [&] { g.engine->frame(1.0 / 60); });
}

// A level past its briefing and into the drive, the chase camera behind the vehicle.
void BM_LevelFps(benchmark::State& state) {
    Level_Manager::levels = int(state.range(0)) - 1;
    Level_Manager::train = 0;
    app::HeadlessGame g("Gameplay");
    app::Autopilot pilot;
    measureFps(state, 240, [&] {
        pilot.beforeFrame(1.0 / 60);
        g.engine->frame(1.0 / 60);
    });
}

double median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// One frame of the UI bench: a plain clear, the draw list when there is one, finished.
// Two functions, so a profiler tells the two kinds of frame apart.
template <bool Ui>
[[gnu::noinline]] double uiBenchFrame(eng::Renderer& r, const eng::UiDrawList& list) {
    static std::vector<eng::DrawItem> none;
    eng::RenderView view;
    view.clear = eng::CameraClear::SolidColor;
    auto t0 = Clock::now();
    r.beginFrame({kWidth, kHeight});
    r.drawScene(view, {}, none);
    if (Ui) r.drawUi(list);
    r.endFrame();
    glFinish();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The UI pass on its own: the draw list the scene shows after `warm` frames, drawn again and again
// over a plain clear. Frames with and without it alternate and each is finished before the clock
// stops; medians of both, so a frame the scheduler interrupted says nothing about the pass.
void measureUiPass(benchmark::State& state, app::HeadlessGame& g, int warm, const std::function<void()>& before) {
    for (int i = 0; i < warm; ++i) {
        if (before) before();
        g.engine->frame(1.0 / 60);
    }
    auto ctx = attachOffscreen(state);
    if (!ctx) return;
    auto& rs = eng::RenderSystem::get();
    g.engine->frame(1.0 / 60); // uploads the textures
    eng::UiDrawList list;
    eng::UiSystem::get().draw(list);
    eng::Renderer& r = *rs.renderer();
    r.beginFrame({kWidth, kHeight}); // the shaders' first use, outside the timed frames
    r.drawUi(list);
    r.endFrame();
    glFinish();
    std::vector<double> with, without;
    for (auto _ : state) {
        without.push_back(uiBenchFrame<false>(r, list));
        with.push_back(uiBenchFrame<true>(r, list));
    }
    const double clear = median(without), drawn = median(with);
    state.counters["ui_ms"] = (drawn - clear) * 1000;
    state.counters["ui_share_of_60fps_frame"] = (drawn - clear) * 60;
    state.counters["clear_ms"] = clear * 1000;
    state.counters["quads"] = double(list.quadCount());
    state.counters["commands"] = double(list.commands().size());
    rs.detach();
}

void BM_UiPass(benchmark::State& state, const char* scene) {
    app::HeadlessGame g(scene);
    measureUiPass(state, g, 300, {});
}

// A level's HUD while the autopilot drives, past the briefing.
void BM_LevelUiPass(benchmark::State& state) {
    Level_Manager::levels = int(state.range(0)) - 1;
    Level_Manager::train = 0;
    app::HeadlessGame g("Gameplay");
    app::Autopilot pilot;
    measureUiPass(state, g, 240, [&] { pilot.beforeFrame(1.0 / 60); });
}

// Showing a finished frame in the window: cleared frames with the copy to the window and without
// it alternate, each finished before the clock stops; the difference of their medians.
void BM_PresentPass(benchmark::State& state) {
    app::HeadlessGame g("Startup");
    auto ctx = attachOffscreen(state);
    if (!ctx) return;
    auto& rs = eng::RenderSystem::get();
    eng::Renderer& r = *rs.renderer();
    const eng::UiDrawList none;
    auto frame = [&](bool present) {
        r.setPresent(present);
        return uiBenchFrame<false>(r, none);
    };
    frame(true); // the program's first use, outside the timed frames
    std::vector<double> with, without;
    for (auto _ : state) {
        without.push_back(frame(false));
        with.push_back(frame(true));
    }
    const double plain = median(without), shown = median(with);
    state.counters["present_ms"] = (shown - plain) * 1000;
    state.counters["present_share_of_60fps_frame"] = (shown - plain) * 60;
    r.setPresent(false);
    rs.detach();
}

// ---- first frames, each in a fresh process --------------------------------------------------

int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

// Prints the seconds from `started` (the parent's clock when it started the child): the moment a
// child's first frame is shown. Taking down the engine and the window comes after and is not timed.
void printSince(int64_t started) {
    std::printf("%.6f\n", double(nowNs() - started) * 1e-9);
    std::fflush(stdout);
}

// An empty SDL window: the video subsystem, a window with a GL context, one cleared frame shown.
int emptyWindowChild(int64_t started) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                     SDL_WINDOW_OPENGL);
    if (!w) return 1;
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) return 1;
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    glFinish();
    printSince(started);
    return 0;
}

// The game's window: the engine as the game sets it up, the scene ("Gameplay:N" for level N)
// built while the window opens, its first frame shown.
int gameWindowChild(std::string scene, int64_t started) {
    if (auto colon = scene.find(':'); colon != std::string::npos) {
        Level_Manager::levels = std::atoi(scene.c_str() + colon + 1) - 1;
        scene.resize(colon);
    }
    app::HeadlessGame g(scene, false);
    eng::setProgramCacheDir(eng::cacheDir() + "/programs"); // as the game's window does
    std::string why;
    auto& rs = eng::RenderSystem::get();
    // The scene is built while the window opens, as the game's window does.
    auto ctx = rs.openContext(contextOptions(false), &why, [&] { g.engine->sceneManager().applyPendingLoad(); });
    if (!ctx) return 1;
    if (!rs.attach(ctx.get(), true)) return 1;
    rs.renderer()->setPresent(true); // copy to the window as a visible one does
    g.engine->frame(1.0 / 60);
    glFinish();
    printSince(started);
    rs.detach();
    return 0;
}

std::string g_self;

// Seconds from starting the child to its first frame; negative when it failed. A cold child
// gets a cache folder of its own, empty, as on a first launch.
double runChild(const std::string& what, bool cold) {
    std::string prefix;
    std::filesystem::path cache;
    if (cold) {
        cache = std::filesystem::temp_directory_path() / ("tankline-cold-" + std::to_string(nowNs()));
        std::filesystem::create_directories(cache);
        // The driver's folder named too: one set in the environment would otherwise stay warm.
        prefix = "XDG_CACHE_HOME=" + cache.string() + " MESA_SHADER_CACHE_DIR=" + cache.string() + "/mesa ";
    }
    const double s = bench_support::childSeconds(prefix + g_self + " --first-frame " + what + " " + std::to_string(nowNs()));
    if (cold) std::filesystem::remove_all(cache);
    return s;
}

// Pairs of children, an empty window's and the game's, one after the other; medians of each, so
// a child the scheduler held up says nothing about the first frame.
void BM_FirstFrame(benchmark::State& state, const char* scene, bool cold) {
    std::vector<double> empty, game;
    for (auto _ : state) {
        double e = runChild("empty", cold), g = runChild(scene, cold);
        if (e <= 0 || g <= 0) {
            state.SkipWithError("the child process could not render");
            return;
        }
        empty.push_back(e);
        game.push_back(g);
    }
    const double e = median(empty), g = median(game);
    state.counters["empty_window_ms"] = e * 1000;
    state.counters["game_window_ms"] = g * 1000;
    state.counters["first_frame_vs_empty"] = g / e;
}

} // namespace

BENCHMARK_CAPTURE(BM_SceneFps, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_SceneFps, ProvingGround, "proving-ground")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelFps)->DenseRange(1, 10)->Iterations(180)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_UiPass, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_LevelUiPass)->Arg(1)->Arg(4)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PresentPass)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstFrame, Startup, "Startup", false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstFrame, MainMenu, "MainMenu", false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstFrame, Level1, "Gameplay:1", false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstFrame, Level4, "Gameplay:4", false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstFrame, StartupCold, "Startup", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FirstFrame, MainMenuCold, "MainMenu", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FirstFrame, Level1Cold, "Gameplay:1", true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FirstFrame, Level4Cold, "Gameplay:4", true)->Unit(benchmark::kMillisecond)->Iterations(5);

// Our own main so the benchmark can start copies of itself for the first-frame measurements.
int main(int argc, char** argv) {
    bench_support::pinToCores(2); // the rasteriser's threads too, as the goals are stated
    if (argc == 4 && std::string(argv[1]) == "--first-frame") {
        const std::string what = argv[2];
        const int64_t started = std::atoll(argv[3]);
        return what == "empty" ? emptyWindowChild(started) : gameWindowChild(what, started);
    }
    g_self = argv[0];
    const pid_t xvfb = bench_support::startXvfb(); // the children open their windows on it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench_support::stopXvfb(xvfb);
    return 0;
}
