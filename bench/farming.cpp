// A machine working a field of 400 patches while 2,000 rain drops fall: the frame time of the
// two together against a budget of 0.5 ms (budget_share), and the heap allocations of those
// frames, apart for the frames in which no patch changed.
#include "engine/core/engine.h"
#include "engine/particles/particle_emitter.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/farming/crop_entity.h"
#include "game/farming/farming_machinery.h"
#include "game/farming/farming_trigger.h"
#include "game/farming/field_manager.h"
#include "game/farming/fill_percentage.h"

#include "tests/support/alloc_count.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

constexpr int kSide = 20;          // patches per side
constexpr float kPatch = 4.0f;     // metres
constexpr float kWidth = 12.0f;    // the machine's working width: three patches
constexpr float kStep = 0.25f;     // metres per frame (15 m/s at 60 frames a second)
constexpr double kBudgetMs = 0.5;

struct Farm {
    eng::Engine engine;
    Field_Manager* field = nullptr;
    eng::Object* machine = nullptr;
    eng::ParticleEmitter* rain = nullptr;
    std::vector<Crop_Entity*> patches;
    float x = kWidth * 0.5f, z = -2.0f, dir = 1.0f;

    Farm() {
        engine.sceneManager().registerScene("Farm", 0, nullptr);
        engine.loadSceneNow("Farm");
        // Ground materials only: a plough makes no decoration, so a pass's looks cost no copies.
        auto looks = std::make_shared<Field_Properties>();
        for (CropProperty* p : {&looks->clearedLand, &looks->plowedLand, &looks->seededLand, &looks->wateredLand,
                                &looks->sprayedLand, &looks->ripedLand, &looks->cultivatedLand})
            p->_material = eng::Material::create("Ground");
        eng::Object* f = eng::createObject("Field");
        field = f->addComponent<Field_Manager>();
        field->fieldProperties = looks;
        for (int i = 0; i < kSide * kSide; ++i) {
            eng::Object* p = eng::createObject("Patch", f);
            p->transform.setPosition({(float(i % kSide) + 0.5f) * kPatch, 0, (float(i / kSide) + 0.5f) * kPatch});
            p->addComponent<eng::BoxCollider>(glm::vec3(3.6f, 0.6f, 3.6f), glm::vec3(0.0f), true);
            patches.push_back(p->addComponent<Crop_Entity>());
        }
        machine = eng::createObject("Tractor");
        machine->tag = "Tractor";
        auto* rb = machine->addComponent<eng::Rigidbody>();
        rb->isKinematic = true;
        auto* vc = machine->addComponent<eng::VehicleController>();
        vc->setEnabled(false); // driven by the bench, not by physics
        machine->addComponent<Fill_Percentage>();
        machine->addComponent<FarmingMachinery>()->_machineType = MachineType::Plowing_Machine;
        eng::Object* volume = eng::createObject("Working", machine);
        volume->addComponent<eng::BoxCollider>(glm::vec3(kWidth, 1.0f, 1.2f), glm::vec3(0.0f), true);
        volume->addComponent<FarmingTrigger>()->particle = eng::createObject("Dust", volume);
        eng::Object* sky = eng::createObject("Rain");
        sky->transform.setPosition({40, 20, 40});
        rain = sky->addComponent<eng::ParticleEmitter>();
        rain->maxParticles = 2000;
        rain->rate = 2000.0f / 0.85f;
        rain->lifetime = 0.9f;
        rain->boxSize = {48, 4, 48};
        rain->velocity = {1.5f, -17.0f, 0.5f};
        rain->stretch = 16.0f;
        rain->floorY = 0.0f;
        for (int i = 0; i < 120; ++i) frame(); // past every start, the rain at full strength
    }

    // One frame with the machine a step further along its back-and-forth passes.
    void frame() {
        z += kStep * dir;
        if (z > kSide * kPatch + 2.0f || z < -2.0f) {
            dir = -dir;
            x += kWidth;
            if (x > kSide * kPatch) x = kWidth * 0.5f;
        }
        machine->transform.setPosition({x, 0.3f, z});
        engine.frame(1.0 / 60);
    }

    bool allWorked() const { return field->triggerCounter >= float(patches.size()); }

    // Back to a cleared field for the next lap (outside the timed frames).
    void reset() {
        for (Crop_Entity* c : patches) {
            c->Interacted = false;
            c->setEnabled(true);
            c->getComponent<eng::BoxCollider>()->setEnabled(true);
        }
        field->triggerCounter = 0;
        field->cropStatus = CropStatus::Plained;
    }
};

void BM_FieldWorkedInTheRain(benchmark::State& state) {
    Farm farm;
    uint64_t allocs = 0, frames = 0, quietAllocs = 0, quietFrames = 0;
    float worked = 0;
    for (auto _ : state) {
        const uint64_t before = test_support::allocationsEverywhere();
        const float counted = farm.field->triggerCounter;
        farm.frame();
        const uint64_t made = test_support::allocationsEverywhere() - before;
        allocs += made;
        ++frames;
        if (farm.field->triggerCounter == counted) {
            quietAllocs += made;
            ++quietFrames;
        }
        if (farm.allWorked()) {
            state.PauseTiming();
            worked += farm.field->triggerCounter;
            farm.reset();
            state.ResumeTiming();
        }
    }
    worked += farm.field->triggerCounter;
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
    // Frames in which no patch changed: the machine moving, the triggers checked, the rain.
    state.counters["allocs_per_quiet_frame"] = double(quietAllocs) / double(std::max<uint64_t>(quietFrames, 1));
    state.counters["patches_worked_per_frame"] = double(worked) / double(frames);
    state.counters["rain_drops"] = double(farm.rain->aliveCount());
    state.counters["budget_share"] = benchmark::Counter(double(frames) * kBudgetMs * 1e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldWorkedInTheRain)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The rain alone: stepping 2,000 drops and writing their draw list, as each rendered frame does.
void BM_Rain2000(benchmark::State& state) {
    eng::Engine engine;
    engine.sceneManager().registerScene("Rain", 0, nullptr);
    engine.loadSceneNow("Rain");
    auto* rain = eng::createObject("Rain")->addComponent<eng::ParticleEmitter>();
    rain->maxParticles = 2000;
    rain->rate = 2000.0f / 0.85f;
    rain->lifetime = 0.9f;
    rain->boxSize = {48, 4, 48};
    rain->velocity = {1.5f, -17.0f, 0.5f};
    rain->stretch = 16.0f;
    auto& ps = eng::ParticleSystem::get();
    for (int i = 0; i < 120; ++i) ps.step(1.0f / 60);
    const uint64_t before = test_support::allocationsEverywhere();
    uint64_t frames = 0;
    for (auto _ : state) {
        ps.step(1.0f / 60);
        benchmark::DoNotOptimize(ps.gather().data());
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(test_support::allocationsEverywhere() - before) / double(frames);
    state.counters["drops"] = double(rain->aliveCount());
}
BENCHMARK(BM_Rain2000)->Unit(benchmark::kMicrosecond);

// The same frames without the field and the rain: what the engine's frame costs around them.
void BM_EmptyFrame(benchmark::State& state) {
    eng::Engine engine;
    engine.sceneManager().registerScene("Empty", 0, nullptr);
    engine.loadSceneNow("Empty");
    for (int i = 0; i < 10; ++i) engine.frame(1.0 / 60);
    for (auto _ : state) engine.frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
