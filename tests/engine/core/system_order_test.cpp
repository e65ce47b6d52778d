// Systems take their turn in the order the engine names, whatever order they were created in,
// and what a component's update sets is carried by the path followers in the same frame and
// seen by late updates (the cameras).
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/paths/waypoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

template <eng::SystemOrder O>
struct Probe : eng::System {
    static constexpr eng::SystemOrder order = O;
    void afterUpdate() override { g_calls.push_back(std::to_string(int(O))); }
};

TEST(SystemOrder, SystemsRunInTheNamedOrderNotTheOrderOfCreation) {
    eng::Engine engine;
    g_calls.clear();
    engine.system<Probe<eng::SystemOrder::Render>>();
    engine.system<Probe<eng::SystemOrder::Physics>>();
    engine.system<Probe<eng::SystemOrder::Animation>>();
    engine.system<Probe<eng::SystemOrder::Paths>>();
    ASSERT_NE(engine.findSystem<Probe<eng::SystemOrder::Render>>(), nullptr); // lookups survive the reordering
    engine.frame(1.0 / 60.0);
    const auto name = [](eng::SystemOrder o) { return std::to_string(int(o)); };
    EXPECT_EQ(g_calls, (std::vector<std::string>{name(eng::SystemOrder::Physics), name(eng::SystemOrder::Paths),
                                                 name(eng::SystemOrder::Animation), name(eng::SystemOrder::Render)}));
}

// A system made while the systems take their turn (one system asking for another) joins in its
// place from the next walk on; the walk under way neither skips nor repeats anyone.
struct Maker : eng::System {
    static constexpr eng::SystemOrder order = eng::SystemOrder::Physics;
    void afterUpdate() override {
        g_calls.push_back("maker");
        for (int i = 0; i < 8; ++i) eng::Engine::current().system<Probe<eng::SystemOrder::Ads>>();
    }
};

TEST(SystemOrder, SystemMadeDuringAWalkJoinsAfterIt) {
    eng::Engine engine;
    g_calls.clear();
    engine.system<Maker>();
    engine.system<Probe<eng::SystemOrder::Render>>();
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"maker", std::to_string(int(eng::SystemOrder::Render))}));
    g_calls.clear();
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{std::to_string(int(eng::SystemOrder::Ads)), "maker",
                                                 std::to_string(int(eng::SystemOrder::Render))}));
}

// A driver sets its follower's speed in the frame update; a watcher reads the pose late.
struct Driver : eng::Behaviour<Driver> {
    eng::Ref<eng::PathFollower> follower;
    void update() override { follower->setSpeed(6.0f); }
};
struct Watcher : eng::Behaviour<Watcher> {
    eng::ObjRef watched;
    float seenX = -1.0f;
    void lateUpdate() override { seenX = watched->transform.position().x; }
};

TEST(SystemOrder, DriverThenFollowerThenCameraWithinOneFrame) {
    eng::Engine engine;
    engine.sceneManager().registerScene("S", 0, [](eng::Scene& s) {
        // The camera and the driver are made before the vehicle they act on.
        auto* watcher = s.createObject("Camera")->addComponent<Watcher>();
        auto* driver = s.createObject("Driver")->addComponent<Driver>();
        eng::Object* route = s.createObject("Route");
        s.createObject("A", route)->transform.setPosition({0, 0, 0});
        s.createObject("B", route)->transform.setPosition({100, 0, 0});
        auto* c = route->addComponent<eng::WaypointContainer>();
        eng::Object* car = s.createObject("Car");
        auto* f = car->addComponent<eng::PathFollower>();
        f->speed = 0.0f;
        f->setRoute(c, true);
        driver->follower = f;
        watcher->watched = car;
    });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    engine.frame(0.25);
    auto* w = eng::activeScene()->find("Camera")->getComponent<Watcher>();
    EXPECT_NEAR(w->seenX, 1.5f, 1e-3f); // 6 units/s for a quarter second, in this very frame
}

} // namespace
