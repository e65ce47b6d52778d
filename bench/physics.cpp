// Physics step costs, as ratios measured in one run on one machine:
//   triggers_ratio        engine physics step with 50 trigger volumes / the same world without them
//                         (goal: at most 1.1)
//   engine_over_bullet    the engine's whole fixed step as a frame runs it (the components' fixed
//                         updates, then every system's: sync, Bullet, trigger pass, events, pose
//                         write-back) / a bare Bullet stepSimulation of the same world, whose
//                         components run their fixed updates outside the timing (goal: at most 1.25)
// The worlds: the proving ground scene of the game with its truck driving circles; and a built
// one, the tanker driving circles, a locomotive with four wagons on a looping route, 300 static
// colliders, 50 dynamic crates and (where stated) 50 trigger volumes.
#include "app/headless_game.h"
#include "content/vehicles/tanker_truck.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/paths/waypoints.h"
#include "engine/physics/bullet_access.h"
#include "engine/physics/physics.h"
#include "engine/vehicles/vehicle_controller.h"

#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr int kWarmup = 150;   // steps: crates settle, the train and truck get going
constexpr int kMeasured = 3000;

class Counter : public eng::Behaviour<Counter> {
public:
    int contacts = 0;
    void onTriggerEnter(eng::Collider&) override { ++contacts; }
    void onTriggerExit(eng::Collider&) override { ++contacts; }
};

struct BenchWorld {
    std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    eng::VehicleController* truck = nullptr;
    std::vector<eng::PathFollower*> train;
    int statics = 0, crates = 0, volumes = 0;

    explicit BenchWorld(bool withTriggers) {
        engine->sceneManager().registerScene("Bench", 0, [this, withTriggers](eng::Scene& s) { build(s, withTriggers); });
        engine->loadSceneNow("Bench");
        eng::Input::setAxisOverride("Vertical", 0.55f);
        eng::Input::setAxisOverride("Horizontal", 0.6f);
        for (int i = 0; i < kWarmup; ++i) engine->frame(kStep);
    }

    void build(eng::Scene& s, bool withTriggers) {
        auto box = [&](const char* name, glm::vec3 size, glm::vec3 pos, bool trigger = false) {
            eng::Object* o = s.createObject(name);
            o->transform.setPosition(pos);
            o->addComponent<eng::BoxCollider>(size, glm::vec3(0.0f), trigger);
            return o;
        };
        box("Ground", {600, 1, 600}, {0, -0.5f, 0});
        statics = 1;
        // Posts and walls on a grid, clear of the truck's circle and the rail loop.
        for (int gx = -14; gx <= 14 && statics < 300; ++gx)
            for (int gz = -14; gz <= 14 && statics < 300; ++gz) {
                const glm::vec3 p{float(gx) * 11.0f, 1.0f, float(gz) * 11.0f};
                if (glm::length(glm::vec2(p.x - 15.0f, p.z)) < 45.0f) continue;
                if (p.x > 50.0f && p.x < 165.0f && p.z > -85.0f && p.z < 85.0f) continue;
                box("Post", {1.0f + float(statics % 3), 2.0f, 1.0f + float(statics % 4)}, p);
                ++statics;
            }
        // Crates in stacks near the circle.
        for (int i = 0; i < 50; ++i) {
            const float a = float(i / 5) * 0.628f;
            eng::Object* c = box("Crate", {1.2f, 1.2f, 1.2f},
                                 {15.0f + 28.0f * std::cos(a), 0.6f + 1.2f * float(i % 5), 28.0f * std::sin(a)});
            c->addComponent<eng::Rigidbody>()->mass = 150.0f;
            ++crates;
        }
        eng::Object* truckObj = content::buildTankerTruck(s, "Truck", {0, 1.05f, 0}, 0.0f, false);
        truck = truckObj->getComponent<eng::VehicleController>();

        // Rail loop and train.
        eng::Object* route = s.createObject("Route");
        const glm::vec3 corners[] = {{60, 0, 0}, {60, 0, 70}, {150, 0, 70}, {150, 0, -70}, {60, 0, -70}};
        for (const glm::vec3& p : corners) s.createObject("W", route)->transform.setPosition(p);
        auto* container = route->addComponent<eng::WaypointContainer>();
        container->loop = true;
        for (int k = 0; k < 5; ++k) {
            eng::Object* car = s.createObject(k == 0 ? "Locomotive" : "Wagon");
            car->transform.setPosition({60, 0, -13.0f * float(k)});
            car->addComponent<eng::Rigidbody>()->isKinematic = true;
            car->addComponent<eng::BoxCollider>(glm::vec3(2.8f, 3.4f, 11.0f), glm::vec3(0, 2, 0));
            auto* f = car->addComponent<eng::PathFollower>();
            f->route = eng::Ref<eng::WaypointContainer>(container);
            f->speed = 10.0f;
            f->moveOntoRoute = k > 0;
            f->wheelbase = 7.0f;
            train.push_back(f);
        }
        if (!withTriggers) return;
        // 20 over the track, 15 round the truck's circle, 15 scattered (some around posts).
        for (int i = 0; i < 20; ++i) {
            const float t = float(i) / 20.0f * 460.0f;
            glm::vec3 p = t < 70 ? glm::vec3(60, 2, t)
                        : t < 160 ? glm::vec3(60 + (t - 70), 2, 70)
                        : t < 300 ? glm::vec3(150, 2, 70 - (t - 160))
                        : t < 390 ? glm::vec3(150 - (t - 300), 2, -70) : glm::vec3(60, 2, -70 + (t - 390));
            box("Volume", {6, 4, 6}, p, true)->addComponent<Counter>();
        }
        for (int i = 0; i < 15; ++i) {
            const float a = float(i) * 0.419f;
            box("Volume", {5, 4, 5}, {15.0f + 20.0f * std::cos(a), 2, 20.0f * std::sin(a)}, true)->addComponent<Counter>();
        }
        for (int i = 0; i < 15; ++i)
            box("Volume", {8, 4, 8}, {-120.0f + 16.0f * float(i), 2, -110.0f + 5.0f * float(i % 3)}, true)
                ->addComponent<Counter>();
        volumes = 50;
    }

    // What the rest of the frame does between fixed steps: the train moves.
    void between() {
        for (auto* f : train) f->advance(kStep);
    }
};

using Clock = std::chrono::steady_clock;
constexpr int kBlock = 100;  // steps per timed block
constexpr int kBlocks = kMeasured / kBlock;

// Per-block times of one run; the worlds are deterministic, so block i of two runs does the same
// work. Keeping each block's fastest time over repeated runs filters out other processes on a
// shared machine, which would otherwise swamp differences of a few percent.
struct Blocks {
    std::vector<double> best = std::vector<double>(kBlocks, 1e30);
    void keep(int i, double t) { best[std::size_t(i)] = std::min(best[std::size_t(i)], t); }
    double total() const {
        double s = 0.0;
        for (double t : best) s += t;
        return s;
    }
};

// The engine's fixed step, timed whole; `between` (untimed) is what the rest of a frame does.
template <class Between>
void engineSteps(eng::Engine& e, Between between, Blocks& out) {
    for (int b = 0; b < kBlocks; ++b) {
        double t = 0.0;
        for (int i = 0; i < kBlock; ++i) {
            between();
            const auto t0 = Clock::now();
            e.fixedStep();
            t += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        out.keep(b, t);
    }
}

// The same world stepped by Bullet alone: the components' fixed updates, the kinematic targets
// and the pose write-back run outside the timing.
template <class Between>
void bareSteps(eng::Engine& e, Between between, Blocks& out) {
    eng::PhysicsSystem& ps = eng::PhysicsSystem::get();
    const auto& fixed = e.sceneManager().activeScene()->componentsWith(eng::FrameHook::FixedUpdate);
    for (int b = 0; b < kBlocks; ++b) {
        double t = 0.0;
        for (int i = 0; i < kBlock; ++i) {
            between();
            e.clock().inFixedStep = true;
            for (size_t k = 0; k < fixed.size(); ++k)
                if (fixed[k] && fixed[k]->isActiveAndEnabled()) fixed[k]->fixedUpdate();
            e.clock().inFixedStep = false;
            ps.sync();
            const auto t0 = Clock::now();
            eng::physics::bulletWorld(ps.world()).stepSimulation(kStep, 0, kStep);
            t += std::chrono::duration<double>(Clock::now() - t0).count();
            ps.writeBackPoses();
        }
        out.keep(b, t);
    }
}

void engineSteps(BenchWorld& w, Blocks& out) { engineSteps(*w.engine, [&] { w.between(); }, out); }
void bareSteps(BenchWorld& w, Blocks& out) { bareSteps(*w.engine, [&] { w.between(); }, out); }

void BM_TriggerCost(benchmark::State& state) {
    Blocks with, without;
    int contacts = 0;
    for (auto _ : state) {
        {
            BenchWorld w(true);
            engineSteps(w, with);
            for (auto* c : eng::findObjectsOfType<Counter>()) contacts += c->contacts;
        }
        {
            BenchWorld w(false);
            engineSteps(w, without);
        }
        state.SetIterationTime(with.total());
    }
    state.counters["us_step_with_triggers"] = with.total() / kMeasured * 1e6;
    state.counters["us_step_without"] = without.total() / kMeasured * 1e6;
    state.counters["triggers_ratio"] = with.total() / without.total();
    state.counters["trigger_contacts"] = double(contacts) / double(state.iterations());
}
BENCHMARK(BM_TriggerCost)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EngineStepOverBareBullet(benchmark::State& state) {
    Blocks engine, bare;
    for (auto _ : state) {
        {
            BenchWorld w(true);
            engineSteps(w, engine);
        }
        {
            BenchWorld w(true);
            bareSteps(w, bare);
        }
        state.SetIterationTime(engine.total());
    }
    state.counters["us_engine_step"] = engine.total() / kMeasured * 1e6;
    state.counters["us_bare_bullet"] = bare.total() / kMeasured * 1e6;
    state.counters["engine_over_bullet"] = engine.total() / bare.total();
}
BENCHMARK(BM_EngineStepOverBareBullet)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The proving ground of the game, its truck driving circles and its train on its loop.
struct ProvingGround {
    app::HeadlessGame game{"proving-ground"};
    eng::PathSystem* paths = eng::Engine::current().findSystem<eng::PathSystem>();
    ProvingGround() {
        eng::Time::setFixedDeltaTime(kStep);
        eng::Input::setAxisOverride("Vertical", 0.55f);
        eng::Input::setAxisOverride("Horizontal", 0.6f);
        game.engine->run(kWarmup * kStep, kStep);
    }
    void between() {
        if (paths) paths->afterUpdate();
    }
};

void BM_ProvingGroundStepOverBareBullet(benchmark::State& state) {
    Blocks engine, bare;
    for (auto _ : state) {
        {
            ProvingGround w;
            engineSteps(*w.game.engine, [&] { w.between(); }, engine);
        }
        {
            ProvingGround w;
            bareSteps(*w.game.engine, [&] { w.between(); }, bare);
        }
        state.SetIterationTime(engine.total());
    }
    state.counters["us_engine_step"] = engine.total() / kMeasured * 1e6;
    state.counters["us_bare_bullet"] = bare.total() / kMeasured * 1e6;
    state.counters["engine_over_bullet"] = engine.total() / bare.total();
}
BENCHMARK(BM_ProvingGroundStepOverBareBullet)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
