// The trains' work in a frame: the player's train of four vehicles driven at speed and one
// self-driving train looping its circuit, each against the same frame without them, and the
// heap allocations of a steady frame.
#include "content/trains/player_train.h"
#include "content/trains/self_driving_train.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/paths/waypoints.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/hud/hud_controller.h"
#include "game/train/train.h"

#include "tests/support/alloc_count.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// A level's frame around the trains: a HUD with the speed read-out, a sound manager and a
// 1.5 km rail route; with `trains`, the player's first train on it and a self-driving train.
struct Line {
    eng::Engine engine;
    explicit Line(bool trains) {
        engine.sceneManager().registerScene("Bench", 0, [trains](eng::Scene& s) {
            eng::Object* h = s.createObject("HUD");
            auto* hud = h->addComponent<vHUDController>();
            hud->CurrentSpeed = s.createObject("Speed", h)->addComponent<eng::Text>();
            hud->TargetSpeed = s.createObject("Limit", h)->addComponent<eng::Text>();
            eng::Object* a = s.createObject("Audio");
            a->addComponent<eng::AudioSource>();
            a->addComponent<AudioManager>();
            eng::Object* r = s.createObject("Route");
            // About as many waypoints as a level's rail route (level 2: 130).
            for (int i = 0; i <= 150; ++i) s.createObject("P", r)->transform.setPosition({0, 0, float(i) * 10.0f});
            auto* route = r->addComponent<eng::WaypointContainer>();
            if (!trains) return;
            eng::Object* t = content::trains::buildPlayerTrain(0, nullptr);
            t->getComponent<Train>()->_path = route;
            content::trains::buildSelfDrivingTrain(1, nullptr, content::trains::buildCircuit(nullptr, content::trains::roundedLoop(90, 140, 30)), 3, 8.0f);
        });
        engine.loadSceneNow("Bench");
        eng::Input::setAxisOverride("Vertical", 1.0f);
        engine.run(5.0); // held for its first second, then under way
    }
    ~Line() { eng::Input::reset(); }
};

void runFrames(benchmark::State& state, Line& l) {
    const uint64_t before = test_support::allocationsEverywhere();
    uint64_t frames = 0;
    for (auto _ : state) {
        l.engine.frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(test_support::allocationsEverywhere() - before) / double(frames);
}

void BM_FrameWithTrains(benchmark::State& state) {
    Line l(true);
    runFrames(state, l);
}
BENCHMARK(BM_FrameWithTrains)->Unit(benchmark::kMicrosecond);

// The same frame without the trains: the difference is the trains' work.
void BM_FrameWithoutTrains(benchmark::State& state) {
    Line l(false);
    runFrames(state, l);
}
BENCHMARK(BM_FrameWithoutTrains)->Unit(benchmark::kMicrosecond);

} // namespace
