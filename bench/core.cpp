// Frame costs of the engine core: a headless frame of the game's own scenes, component frame
// calls, resumed timed sequences, heap allocations in a steady-state frame, and creating and
// destroying many objects.
#include "app/headless_game.h"
#include "engine/core/engine.h"

#include "tests/support/alloc_count.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

class Spinner : public eng::Behaviour<Spinner> {
public:
    float angle = 0;
    void update() override { angle += 0.5f; }
};

// What most components of a real scene are: data and event handlers, no frame hook.
class Marker : public eng::Behaviour<Marker> {
public:
    int value = 0;
};

class Ticker : public eng::Behaviour<Ticker> {
public:
    int ticks = 0;
    eng::Co loop() {
        for (;;) {
            co_await eng::nextFrame();
            ++ticks;
        }
    }
};

struct World {
    eng::Engine engine;
    explicit World(int objects, int updaters, int sequences) {
        engine.sceneManager().registerScene("Bench", 0, nullptr);
        engine.loadSceneNow("Bench");
        for (int i = 0; i < objects; ++i) {
            eng::Object* o = eng::createObject("o");
            o->addComponent<Marker>();
            if (i < updaters) o->addComponent<Spinner>();
            if (i < sequences) {
                auto* t = o->addComponent<Ticker>();
                t->startCoroutine(t->loop());
            }
        }
        for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60); // past every start
    }
};

// A steady headless frame of a scene of the game, after its opening seconds: the walk over
// every component of a real scene, the systems, the ad overlay and the settings commit.
void BM_SceneFrame(benchmark::State& state, const char* scene) {
    app::HeadlessGame g(scene);
    g.frames(600);
    size_t components = g.engine->sceneManager().activeScene()->components().size();
    uint64_t before = test_support::allocationsEverywhere();
    uint64_t frames = 0;
    for (auto _ : state) {
        g.engine->frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(test_support::allocationsEverywhere() - before) / double(frames);
    state.counters["components"] = double(components);
}
BENCHMARK_CAPTURE(BM_SceneFrame, MainMenu, "MainMenu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, ProvingGround, "proving-ground")->Unit(benchmark::kMicrosecond);

// The whole frame of the scene the goals are stated for: 10,000 objects with a component each,
// 1,000 of them updaters, 1,000 waiting sequences. Per-item figures are frame time divided by item count.
void BM_Frame_10kObjects_1kUpdaters_1kSequences(benchmark::State& state) {
    World w(10000, 1000, 1000);
    uint64_t before = test_support::allocationsEverywhere();
    uint64_t frames = 0;
    for (auto _ : state) {
        w.engine.frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(test_support::allocationsEverywhere() - before) / double(frames);
}
BENCHMARK(BM_Frame_10kObjects_1kUpdaters_1kSequences);

void BM_ComponentFrameCall(benchmark::State& state) {
    World w(10000, 1000, 0);
    for (auto _ : state) w.engine.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()) * 1000,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentFrameCall);

void BM_ResumedSequence(benchmark::State& state) {
    World w(10000, 0, 1000);
    for (auto _ : state) w.engine.frame(1.0 / 60);
    state.counters["ns_per_resume"] = benchmark::Counter(double(state.iterations()) * 1000,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResumedSequence);

// The empty frame of the same scene, to read the per-item costs above against.
void BM_EmptyFrame_10kObjects(benchmark::State& state) {
    World w(10000, 0, 0);
    for (auto _ : state) w.engine.frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame_10kObjects);

void BM_CreateAndDestroy10kObjects(benchmark::State& state) {
    eng::Engine engine;
    engine.sceneManager().registerScene("Bench", 0, nullptr);
    engine.loadSceneNow("Bench");
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) eng::destroy(eng::createObject("o"));
        engine.frame(1.0 / 60);
    }
}
BENCHMARK(BM_CreateAndDestroy10kObjects)->Unit(benchmark::kMillisecond);

} // namespace
