// The autopilot's way along the roads and its truck driver: ways keep to the roads through
// junctions and crossings, and the tanker, driven through the virtual input, follows a way round a block it
// would hit driving straight, and turns back for a goal behind it.
#include "app/truck_pilot.h"
#include "content/places/road_network.h"
#include "content/vehicles/tanker_truck.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/vehicles/vehicle_controller.h"
#include "engine/vehicles/vehicle_settings.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Lines = std::vector<std::vector<glm::vec2>>;

// Distance from p to the nearest road line.
float offRoad(const Lines& lines, glm::vec2 p) {
    float best = 1e30f;
    for (const auto& l : lines)
        for (size_t i = 1; i < l.size(); ++i) {
            const glm::vec2 a = l[i - 1], ab = l[i] - a;
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            best = std::min(best, glm::length(a + ab * t - p));
        }
    return best;
}

bool passesNear(const std::vector<glm::vec2>& way, glm::vec2 p, float within) {
    for (glm::vec2 q : way)
        if (glm::length(q - p) <= within) return true;
    return false;
}

// An L: north along x = 0, then east along z = 60 from a road that stops short of the first.
const Lines kCorner = {{{0, -100}, {0, 60}}, {{2, 60}, {120, 60}}};

// The autopilot's way: from where it stands, along the roads, to the goal.
std::vector<glm::vec2> planWay(const Lines& lines, glm::vec2 from, glm::vec2 to) {
    content::places::RoadNetwork net;
    for (const auto& l : lines) {
        net.roads.emplace_back();
        for (glm::vec2 p : l) net.roads.back().push_back({p.x, 0.0f, p.y});
    }
    std::vector<glm::vec2> way{from};
    for (const glm::vec3& p : net.route({from.x, 0.0f, from.y}, {to.x, 0.0f, to.y})) way.push_back({p.x, p.z});
    way.push_back(to);
    return way;
}

TEST(AutopilotWay, KeepsToTheRoadsThroughJunctionsAndCrossings) {
    struct Case {
        const char* name;
        Lines lines;
        glm::vec2 from, to, via;
    };
    const Case cases[] = {
        {"corner joined across a gap", kCorner, {1, -90}, {100, 62}, {0, 60}},
        {"crossing in mid-segment", {{{0, -100}, {0, 100}}, {{-100, 0}, {100, 0}}}, {0, -90}, {90, 1}, {0, 0}},
        {"T onto a bent road", {{{-50, 0}, {0, 0}, {0, 80}}, {{-25, 0}, {-25, -60}}}, {-25, -50}, {2, 70}, {-25, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<glm::vec2> way = planWay(c.lines, c.from, c.to);
        ASSERT_GE(way.size(), 4u);
        EXPECT_TRUE(passesNear(way, c.via, 4.0f));
        for (size_t i = 1; i + 1 < way.size(); ++i) EXPECT_LE(offRoad(c.lines, way[i]), 4.0f) << i;
    }
}

struct DriveCase {
    const char* name;
    float yaw;
    glm::vec2 goal;
    friend void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }
};

class TruckPilotDrives : public ::testing::TestWithParam<DriveCase> {};

// The tanker starts at (0, -90) on the L; a block fills the inside of the corner.
TEST_P(TruckPilotDrives, ToTheGoalWithoutTouchingTheBlock) {
    const DriveCase& c = GetParam();
    eng::Engine engine;
    eng::VehicleSettings::instance().controllerType = eng::ControllerType::Desktop;
    engine.sceneManager().registerScene("S", 0, [&](eng::Scene& s) {
        eng::Object* ground = s.createObject("Ground");
        ground->transform.setPosition({0, -0.5f, 0});
        ground->addComponent<eng::BoxCollider>(glm::vec3(2000, 1, 2000));
        eng::Object* block = s.createObject("Block");
        block->transform.setPosition({50, 4, -10});
        block->addComponent<eng::BoxCollider>(glm::vec3(60, 8, 60));
        content::buildTankerTruck(s, "Truck", {0, 1.05f, -90}, c.yaw, false);
    });
    ASSERT_TRUE(engine.loadSceneNow("S"));
    eng::Object* truck = eng::activeScene()->find("Truck");
    auto* vc = truck->getComponent<eng::VehicleController>();
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60.0);

    const glm::vec3 p0 = truck->transform.position();
    app::TruckPilot pilot;
    pilot.setWay(planWay(kCorner, {p0.x, p0.z}, c.goal));
    bool arrived = false, touched = false;
    for (int i = 0; i < 60 * 90 && !arrived; ++i) {
        const glm::vec3 p = truck->transform.position(), f = truck->transform.forward();
        app::TruckState st{{p.x, p.z}, glm::normalize(glm::vec2(f.x, f.z)), vc->speedKmh() / 3.6f};
        const app::DriveControls ctl = pilot.drive(st, 1.0f / 60.0f);
        eng::Input::setAxisOverride("Vertical", ctl.vertical);
        eng::Input::setAxisOverride("Horizontal", ctl.horizontal);
        eng::Input::setButtonOverride("Jump", ctl.brake);
        engine.frame(1.0 / 60.0);
        // The truck's body reaches about 1.5 m to the side and 4.5 m ahead of its centre.
        touched = touched || (std::fabs(p.x - 50) < 31.5f && std::fabs(p.z + 10) < 31.5f);
        arrived = glm::length(glm::vec2(p.x, p.z) - c.goal) < 6.0f;
    }
    eng::Input::clearOverrides();
    const glm::vec3 end = truck->transform.position();
    EXPECT_TRUE(arrived) << "ended at " << end.x << ", " << end.z << " after " << pilot.recoveries() << " recoveries";
    EXPECT_FALSE(touched);
    EXPECT_GT(truck->transform.up().y, 0.9f); // on its wheels
}

INSTANTIATE_TEST_SUITE_P(Table, TruckPilotDrives,
                         ::testing::Values(DriveCase{"RoundTheCorner", 0.0f, {100, 60}},
                                           DriveCase{"TurnsBackForAGoalBehind", 0.0f, {0, -100}},
                                           DriveCase{"StartsFacingAway", 180.0f, {100, 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
