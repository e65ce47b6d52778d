// Frame times over whole levels, headless on one core: the autopilot plays each level of the
// catalogue from the briefing to the result, and every frame's CPU time is kept. Reported per
// level as ratios of the median frame (medians over the runs):
//   worst_over_median    the slowest frame (goal: at most 3)
//   p999_over_median     the 99.9th percentile frame
//   start_step_ratio     the physics system's first fixed step once the level runs (after START)
//                        / its median fixed step while running (goal: at most 2)
//   worst_in_play_over_median, p999_in_play_over_median
//                        the same two over the frames in play only: from a second after START to
//                        the frame the level's end is claimed. The whole run's slowest frames are
//                        the scene's first frame, the frame START is pressed and the frame the
//                        result is made (each tens of medians); in play, a frame of a median of
//                        7-10 us that meets a cache miss or an interrupt is already several medians.
#include "bench/cpu.h"
#include "app/autopilot.h"
#include "app/headless_game.h"
#include "content/levels/level_catalogue.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using bench_support::threadCpuSeconds;

constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 900;

// Two systems around the physics system in the fixed step: the time between them is its step.
double g_stepStart = 0, g_stepSeconds = 0;
struct BeforePhysics : eng::System {
    static constexpr eng::SystemOrder order = eng::SystemOrder::Audio;
    void fixedStep(float) override { g_stepStart = threadCpuSeconds(); }
};
struct AfterPhysics : eng::System {
    static constexpr eng::SystemOrder order = eng::SystemOrder::Ui;
    void fixedStep(float) override { g_stepSeconds += threadCpuSeconds() - g_stepStart; }
};

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

double median(std::vector<double> v) { return quantile(std::move(v), 0.5); }

void BM_FrameTimes(benchmark::State& state) {
    const int level = int(state.range(0));
    std::vector<double> worst, p999, startStep, medianMs, startUs, stepUs, worstInPlay, p999InPlay;
    bool completed = true;
    for (auto _ : state) {
        Level_Manager::levels = level - 1;
        Level_Manager::train = 0;
        app::HeadlessGame game("Gameplay");
        game.engine->system<BeforePhysics>();
        game.engine->system<AfterPhysics>();
        app::Autopilot pilot;
        std::vector<double> frames, steps, inPlay;
        int running = 0;
        double firstStep = -1;
        for (int n = 0; n < kMaxFrames && !pilot.finished(); ++n) {
            pilot.beforeFrame(kStep);
            g_stepSeconds = 0;
            const double c0 = threadCpuSeconds();
            game.engine->frame(kStep);
            frames.push_back(threadCpuSeconds() - c0);
            const Level_Changer* lc = Level_Changer::instance();
            const Level_Manager* lm = Level_Manager::instance();
            if (running || (lc && lc->runState() == Level_Changer::RunState::Running)) ++running;
            if (running > 60 && lm && !lm->levelEndClaimed()) inPlay.push_back(frames.back());
            if (g_stepSeconds > 0 && lc && lc->runState() == Level_Changer::RunState::Running) {
                if (firstStep < 0) firstStep = g_stepSeconds;
                steps.push_back(g_stepSeconds);
            }
        }
        const Level_Changer* lc = Level_Changer::instance();
        completed = completed && lc && lc->runState() == Level_Changer::RunState::Completed;
        const double med = median(frames);
        medianMs.push_back(med * 1000);
        worst.push_back(*std::max_element(frames.begin(), frames.end()) / med);
        p999.push_back(quantile(frames, 0.999) / med);
        worstInPlay.push_back(*std::max_element(inPlay.begin(), inPlay.end()) / med);
        p999InPlay.push_back(quantile(inPlay, 0.999) / med);
        startStep.push_back(firstStep / median(steps));
        startUs.push_back(firstStep * 1e6);
        stepUs.push_back(median(steps) * 1e6);
    }
    if (!completed) state.SkipWithError("the autopilot did not complete the level");
    state.counters["median_frame_ms"] = median(medianMs);
    state.counters["worst_over_median"] = median(worst);
    state.counters["p999_over_median"] = median(p999);
    state.counters["worst_in_play_over_median"] = median(worstInPlay);
    state.counters["p999_in_play_over_median"] = median(p999InPlay);
    state.counters["start_step_ratio"] = median(startStep);
    state.counters["start_step_us"] = median(startUs);
    state.counters["median_step_us"] = median(stepUs);
}

} // namespace

int main(int argc, char** argv) {
    bench_support::pinToCores(1);
    for (int level = 1; level <= int(content::levels::catalogue().levels.size()); ++level)
        benchmark::RegisterBenchmark("BM_FrameTimes", BM_FrameTimes)->Arg(level)->Iterations(3)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
