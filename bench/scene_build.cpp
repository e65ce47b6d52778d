// Scene build time headless: building a scene of the game and running it up to and including
// its first second of play (a level's briefing is confirmed as a player would, then a second
// runs), in a fresh process each time, so nothing made once per process is already there (the
// pictures and sounds come from the build's baked files, as in the game). Whatever a scene
// leaves for its first steps (colliders, a first route) is counted. Reported per scene in
// milliseconds (goal: at most 100 for every scene).
#include "bench/child_seconds.h"
#include "app/autopilot.h"
#include "app/headless_game.h"
#include "content/levels/level_catalogue.h"
#include "content/scenes/scenes.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Builds `scene` ("Gameplay:N" for level N) as the game does and plays its first second; prints
// the seconds that took.
int buildChild(std::string scene) {
    constexpr double kStep = 1.0 / 60.0;
    const auto t0 = Clock::now();
    if (auto colon = scene.find(':'); colon != std::string::npos) {
        Level_Manager::levels = std::atoi(scene.c_str() + colon + 1) - 1;
        scene.resize(colon);
    }
    app::HeadlessGame g(scene);
    app::Autopilot pilot;  // confirms a level's briefing, then drives
    auto running = [] {
        const Level_Changer* lc = Level_Changer::instance();
        return !lc || lc->runState() != Level_Changer::RunState::Briefing;
    };
    for (int i = 0; i < 600 && !running(); ++i) {
        pilot.beforeFrame(kStep);
        g.engine->frame(kStep);
    }
    for (int i = 0; i < 60; ++i) {
        pilot.beforeFrame(kStep);
        g.engine->frame(kStep);
    }
    std::printf("%.6f\n", std::chrono::duration<double>(Clock::now() - t0).count());
    return 0;
}

std::string g_self;

double runChild(const std::string& scene) { return bench_support::childSeconds(g_self + " --build " + scene); }

void BM_SceneBuild(benchmark::State& state, const std::string& scene) {
    double total = 0, best = 1e30;
    int n = 0;
    for (auto _ : state) {
        double t = runChild(scene);
        if (t <= 0) {
            state.SkipWithError("the child process could not build the scene");
            return;
        }
        total += t;
        best = std::min(best, t);
        ++n;
    }
    state.counters["build_ms"] = total / n * 1000;
    state.counters["best_ms"] = best * 1000;
}

} // namespace

// Our own main so the benchmark can start copies of itself, one per build.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--build") return buildChild(argv[2]);
    g_self = argv[0];
    // Every scene the game registers, the development scenes included.
    std::vector<std::string> scenes;
    {
        eng::Engine probe;
        content::registerScenes(probe.sceneManager());
        scenes = probe.sceneManager().sceneNames();
    }
    // The gameplay scene once per level of the catalogue.
    for (size_t level = 1; level <= content::levels::catalogue().levels.size(); ++level)
        scenes.push_back("Gameplay:" + std::to_string(level));
    for (const std::string& name : scenes)
        benchmark::RegisterBenchmark(("BM_SceneBuild/" + name).c_str(), BM_SceneBuild, name)
            ->Iterations(8)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
