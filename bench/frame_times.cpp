// Frame times over whole levels, headless on two cores (the level's helpers, a terrain's search
// trees, run on the second): the autopilot plays each level of the catalogue from the briefing to
// the result, and every frame's CPU time on the game's thread is kept, so a frame the thread was
// descheduled in does not count as slow. Reported per level as ratios of the median frame
// (medians over the runs):
//   worst_over_median    the slowest frame (goal: at most 3)
//   p999_over_median     the 99.9th percentile frame
//   start_step_ratio     the physics system's first fixed step once the level runs (after START)
//                        / its median fixed step while running (goal: at most 2)
//   worst_in_play_over_median, p999_in_play_over_median
//                        the same two over the frames in play only: from a second after START to
//                        the frame the level's end is claimed. In play, a frame of a median of
//                        7-10 us that meets a cache miss or an interrupt is already several medians;
//                        in the levels that start on the train, the frame the truck is switched on
//                        (its components start, its body, colliders and vehicle join the world) is
//                        their worst.
//   first_frame_over_median, start_frame_over_median, result_frame_over_median
//                        the frames that do one-off work: the scene's first (every component
//                        starts), the one with the first fixed step after START and the one the
//                        result is made in
//   worst_wall_over_median
//                        the slowest frame by the wall clock against the median by it: what a
//                        thread that waited (for a job beside it) or was descheduled saw
// The pilot waits in the briefing for the level's work on the second core, as a player reading it
// gives it time: the first step would otherwise wait for it (a hitch the wall clock shows; the
// game's own headless runs press START sooner).
#include "bench/cpu.h"
#include "app/autopilot.h"
#include "app/headless_game.h"
#include "engine/physics/physics.h"
#include "content/levels/level_catalogue.h"
#include "game/level/level_changer.h"
#include "game/level/level_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using bench_support::threadCpuSeconds;
using bench_support::wallSeconds;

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

double worstOverMedian(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()) / median(v); }

void BM_FrameTimes(benchmark::State& state) {
    const int level = int(state.range(0));
    std::vector<double> worst, p999, startStep, medianMs, startUs, stepUs, worstInPlay, p999InPlay, firstFrame,
        startFrame, resultFrame, worstWall;
    bool completed = true;
    for (auto _ : state) {
        Level_Manager::levels = level - 1;
        Level_Manager::train = 0;
        app::HeadlessGame game("Gameplay");
        game.engine->system<BeforePhysics>();
        game.engine->system<AfterPhysics>();
        app::Autopilot pilot;
        std::vector<double> frames, walls, steps, inPlay;
        frames.reserve(kMaxFrames);
        walls.reserve(kMaxFrames);
        int running = 0;
        double firstStep = -1, startAt = -1, resultAt = -1;
        for (int n = 0; n < kMaxFrames && !pilot.finished(); ++n) {
            // A player reads the briefing for seconds, and the level's helpers on the second core
            // (a terrain's search trees, some tens of ms) are done before START; headless frames
            // take microseconds, so the pilot starts reading once they are. The frames spent
            // waiting (after the scene's first) are run but not counted: their number is the
            // headless loop's speed.
            const Level_Changer* briefed = Level_Changer::instance();
            const bool waiting = !frames.empty() && briefed &&
                                 briefed->runState() == Level_Changer::RunState::Briefing &&
                                 !eng::PhysicsSystem::get().world().meshTreesReady();
            if (waiting) {
                game.engine->frame(kStep);
                continue;
            }
            pilot.beforeFrame(kStep);
            g_stepSeconds = 0;
            const double w0 = wallSeconds(), c0 = threadCpuSeconds();
            game.engine->frame(kStep);
            frames.push_back(threadCpuSeconds() - c0);
            walls.push_back(wallSeconds() - w0);
            const Level_Changer* lc = Level_Changer::instance();
            const Level_Manager* lm = Level_Manager::instance();
            const Level_Changer::RunState now = lc ? lc->runState() : Level_Changer::RunState::Briefing;
            if (resultAt < 0 && now == Level_Changer::RunState::Completed) resultAt = frames.back();
            if (running || now == Level_Changer::RunState::Running) ++running;
            if (running > 60 && lm && !lm->levelEndClaimed()) inPlay.push_back(frames.back());
            if (g_stepSeconds > 0 && now == Level_Changer::RunState::Running) {
                if (firstStep < 0) {
                    firstStep = g_stepSeconds;
                    startAt = frames.back();
                }
                steps.push_back(g_stepSeconds);
            }
        }
        const Level_Changer* lc = Level_Changer::instance();
        completed = completed && lc && lc->runState() == Level_Changer::RunState::Completed;
        const double med = median(frames);
        medianMs.push_back(med * 1000);
        worst.push_back(worstOverMedian(frames));
        p999.push_back(quantile(frames, 0.999) / med);
        worstInPlay.push_back(*std::max_element(inPlay.begin(), inPlay.end()) / med);
        p999InPlay.push_back(quantile(inPlay, 0.999) / med);
        firstFrame.push_back(frames.front() / med);
        startFrame.push_back(startAt / med);
        resultFrame.push_back(resultAt / med);
        worstWall.push_back(worstOverMedian(walls));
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
    state.counters["first_frame_over_median"] = median(firstFrame);
    state.counters["start_frame_over_median"] = median(startFrame);
    state.counters["result_frame_over_median"] = median(resultFrame);
    state.counters["worst_wall_over_median"] = median(worstWall);
    state.counters["start_step_ratio"] = median(startStep);
    state.counters["start_step_us"] = median(startUs);
    state.counters["median_step_us"] = median(stepUs);
}

} // namespace

int main(int argc, char** argv) {
    bench_support::pinToCores(2);
    for (int level = 1; level <= int(content::levels::catalogue().levels.size()); ++level)
        benchmark::RegisterBenchmark("BM_FrameTimes", BM_FrameTimes)->Arg(level)->Iterations(3)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
