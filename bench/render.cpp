// Rendering costs on the machine's GL (llvmpipe offscreen in CI), as ratios measured in one run:
// a gallery frame at 1280x720 against a bare clear-and-swap frame, and the first frame of a
// window showing the gallery against the first frame of an empty SDL window.
#include "content/scenes/scenes.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
double g_clearSwapSeconds = 0;   // per frame

std::unique_ptr<eng::GlContext> makeContext(std::string* why) {
    return eng::GlContext::create({.width = 1280, .height = 720, .title = "bench", .offscreen = true,
                                   .visible = false, .vsync = false},
                                  why);
}

void BM_ClearAndSwap(benchmark::State& state) {
    std::string why;
    auto ctx = makeContext(&why);
    if (!ctx) {
        state.SkipWithError(("no GL context: " + why).c_str());
        return;
    }
    auto t0 = Clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        glClearColor(0.2f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ctx->swap();
        glFinish();
        ++frames;
    }
    g_clearSwapSeconds = std::chrono::duration<double>(Clock::now() - t0).count() / double(std::max<int64_t>(frames, 1));
    state.counters["fps"] = 1.0 / g_clearSwapSeconds;
}

void BM_GalleryFrame(benchmark::State& state) {
    std::string why;
    auto ctx = makeContext(&why);
    if (!ctx) {
        state.SkipWithError(("no GL context: " + why).c_str());
        return;
    }
    eng::Engine engine;
    content::registerScenes(engine.sceneManager());
    engine.loadSceneNow("gallery");
    auto& rs = eng::RenderSystem::get();
    rs.attach(ctx.get(), false);
    engine.run(1.0); // past the opening fade, caches warm
    auto t0 = Clock::now();
    int64_t frames = 0;
    for (auto _ : state) {
        engine.frame(1.0 / 60);
        glFinish();
        ++frames;
    }
    double perFrame = std::chrono::duration<double>(Clock::now() - t0).count() / double(std::max<int64_t>(frames, 1));
    state.counters["fps"] = 1.0 / perFrame;
    state.counters["drawCalls"] = rs.stats().drawCalls;
    state.counters["objects"] = rs.stats().objects;
    if (g_clearSwapSeconds > 0) state.counters["frame_vs_clear_swap"] = perFrame / g_clearSwapSeconds;
    rs.detach();
}

// Time from a fresh process's start to its first finished frame, measured in a child process
// so neither side profits from the other's warm-up. Prints seconds on stdout.
int firstFrameChild(const std::string& what) {
    const auto t0 = Clock::now();
    std::string why;
    auto ctx = makeContext(&why);
    if (!ctx) return 1;
    if (what == "empty") {
        glClearColor(0.2f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ctx->swap();
        glFinish();
    } else {
        // Sound output is not what this compares: the gallery's sounds play on the silent output.
        eng::AudioSystem::setDefaultOutput(eng::optionsFor(eng::AudioOutputKind::Silent));
        eng::Engine engine;
        content::registerScenes(engine.sceneManager());
        engine.loadSceneNow("gallery");
        auto& rs = eng::RenderSystem::get();
        rs.attach(ctx.get(), true);
        rs.renderer()->setPresent(true); // copy to the window as a visible one does
        engine.frame(1.0 / 60);
        ctx->swap();
        glFinish();
        std::printf("%.6f\n", std::chrono::duration<double>(Clock::now() - t0).count());
        rs.detach();
        return 0;
    }
    std::printf("%.6f\n", std::chrono::duration<double>(Clock::now() - t0).count());
    return 0;
}

std::string g_self;

double runChild(const char* what) {
    std::string cmd = g_self + " --first-frame " + what + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    double v = -1;
    if (std::fscanf(p, "%lf", &v) != 1) v = -1;
    pclose(p);
    return v;
}

void BM_FirstFrame(benchmark::State& state) {
    double empty = 0, gallery = 0;
    int n = 0;
    for (auto _ : state) {
        double e = runChild("empty"), g = runChild("gallery");
        if (e <= 0 || g <= 0) {
            state.SkipWithError("the child process could not render");
            return;
        }
        empty += e;
        gallery += g;
        ++n;
    }
    state.counters["empty_window_ms"] = empty / n * 1000;
    state.counters["gallery_window_ms"] = gallery / n * 1000;
    state.counters["first_frame_vs_empty_window"] = gallery / empty;
}

} // namespace

BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(6);

// Our own main so the benchmark can start copies of itself for the first-frame measurements.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--first-frame") return firstFrameChild(argv[2]);
    g_self = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
