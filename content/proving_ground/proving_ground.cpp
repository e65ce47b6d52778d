#include "content/proving_ground/proving_ground.h"

#include "content/vehicles/tanker_truck.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/paths/waypoints.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/vehicles/cameras.h"
#include "engine/vehicles/vehicle_controller.h"

#include <cmath>
#include <vector>

namespace content {

namespace {

using eng::Color;

/// Writes every contact of its trigger volume to the log.
class TriggerLogger : public eng::Behaviour<TriggerLogger> {
public:
    void onTriggerEnter(eng::Collider& other) override { report("enter", other); }
    void onTriggerExit(eng::Collider& other) override { report("exit", other); }

private:
    void report(const char* what, eng::Collider& other) {
        eng::log("Trigger " + object()->name + ": " + what + " " + other.object()->name + " (" + other.tag() + ")");
    }
};

/// C swaps the chase and orbit cameras; R puts the truck back at its start.
class ProvingGroundKeys : public eng::Behaviour<ProvingGroundKeys> {
public:
    eng::Ref<eng::VehicleCamera> chase;
    eng::Ref<eng::OrbitCamera> orbit;
    eng::ObjRef truck;
    glm::vec3 spawn{0.0f};
    float spawnYaw = 0.0f;

    void update() override {
        if (eng::Input::getKeyDown(eng::Key::C) && chase && orbit) {
            const bool toOrbit = chase->enabled();
            chase->setEnabled(!toOrbit);
            orbit->setEnabled(toOrbit);
        }
        if (eng::Input::getKeyDown(eng::Key::R)) ResetTruck();
    }

    void ResetTruck() {
        eng::Object* t = truck.get();
        if (!t) return;
        t->transform.setPosition(spawn);
        t->transform.setEulerAngles({0.0f, spawnYaw, 0.0f});
        if (auto* rb = t->getComponent<eng::Rigidbody>()) {
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
        }
        if (auto* vc = t->getComponent<eng::VehicleController>(); vc && vc->vehicle()) vc->vehicle()->resetControls();
        if (chase) chase->snap();
    }

    static void describe(eng::Ops<ProvingGroundKeys>& ops) { ops.op("ResetTruck", &ProvingGroundKeys::ResetTruck); }
};

eng::Object* solid(eng::Scene& s, const char* name, glm::vec3 size, glm::vec3 pos,
                   const std::shared_ptr<eng::Material>& mat, glm::vec3 euler = glm::vec3(0.0f),
                   eng::Object* parent = nullptr) {
    eng::Object* o = eng::createMeshObject(name, eng::meshes::box(size), mat, parent);
    (void)s;
    o->transform.setPosition(pos);
    o->transform.setEulerAngles(euler);
    o->addComponent<eng::BoxCollider>(size);
    return o;
}

eng::Object* volume(eng::Scene& s, const char* name, glm::vec3 size, glm::vec3 pos,
                    const std::shared_ptr<eng::Material>& mat) {
    eng::Object* o = eng::createMeshObject(name, eng::meshes::box(size), mat);
    (void)s;
    o->transform.setPosition(pos);
    o->addComponent<eng::BoxCollider>(size, glm::vec3(0.0f), true);
    o->addComponent<TriggerLogger>();
    return o;
}

// A rounded rectangle, counter-clockwise seen from above, starting mid-way up its west side.
std::vector<glm::vec3> railLoop(float x0, float x1, float z0, float z1, float r) {
    std::vector<glm::vec3> pts;
    auto arc = [&](glm::vec2 c, float fromDeg, float toDeg) {
        constexpr int n = 6;
        for (int i = 0; i <= n; ++i) {
            const float a = (fromDeg + (toDeg - fromDeg) * float(i) / n) * eng::math::kDeg2Rad;
            pts.push_back({c.x + r * std::cos(a), 0.0f, c.y + r * std::sin(a)});
        }
    };
    pts.push_back({x0, 0.0f, (z0 + z1) * 0.5f});
    arc({x0 + r, z1 - r}, 180.0f, 90.0f);   // north-west
    arc({x1 - r, z1 - r}, 90.0f, 0.0f);     // north-east
    arc({x1 - r, z0 + r}, 0.0f, -90.0f);    // south-east
    arc({x0 + r, z0 + r}, -90.0f, -180.0f); // south-west
    return pts;
}

eng::Object* railVehicle(eng::Scene& s, const char* name, const char* tag, glm::vec3 pos, float length,
                         eng::WaypointContainer* route, bool onRouteFirst,
                         const std::shared_ptr<eng::Material>& paint, const std::shared_ptr<eng::Material>& dark,
                         bool tank) {
    eng::Object* o = s.createObject(name);
    o->tag = tag;
    o->transform.setPosition(pos);
    auto* rb = o->addComponent<eng::Rigidbody>();
    rb->isKinematic = true;
    o->addComponent<eng::BoxCollider>(glm::vec3(2.8f, 3.4f, length), glm::vec3(0.0f, 2.1f, 0.0f));
    auto* f = o->addComponent<eng::PathFollower>();
    f->route = eng::Ref<eng::WaypointContainer>(route);
    f->speed = 8.0f;
    f->wheelbase = length * 0.6f;
    f->moveOntoRoute = onRouteFirst;
    f->heightOffset = 0.16f;  // on top of the rails
    eng::Object* model = s.createObject("Model", o);
    eng::createMeshObject("Chassis", eng::meshes::box({2.6f, 0.6f, length}), dark, model)
        ->transform.setLocalPosition({0, 0.7f, 0});
    if (tank) {
        eng::Object* t = eng::createMeshObject("Tank", eng::meshes::cylinder(1.35f, length - 1.0f, 16), paint, model);
        t->transform.setLocalPosition({0, 2.4f, 0});
        t->transform.setLocalEulerAngles({90, 0, 0});
    } else {
        eng::createMeshObject("Body", eng::meshes::box({2.7f, 2.6f, length - 3.0f}), paint, model)
            ->transform.setLocalPosition({0, 2.3f, -1.2f});
        eng::createMeshObject("Nose", eng::meshes::box({2.5f, 1.6f, 3.0f}), paint, model)
            ->transform.setLocalPosition({0, 1.8f, length * 0.5f - 1.5f});
    }
    return o;
}

} // namespace

void buildProvingGround(eng::Scene& scene) {
    eng::RenderSettings& rs = eng::renderSettings();
    rs.ambientSkyColor = Color::rgb8(172, 200, 228);
    rs.ambientEquatorColor = Color::rgb8(150, 160, 150);
    rs.ambientGroundColor = Color::rgb8(96, 92, 80);
    rs.fog = true;
    rs.fogColor = Color::rgb8(200, 222, 240);
    rs.fogDensity = 0.004f;
    rs.skybox = eng::Material::create("Sky", Color::white(), eng::ShaderKind::Skybox);

    eng::Object* sun = scene.createObject("Sun");
    sun->transform.setEulerAngles({50, -30, 0});
    sun->addComponent<eng::Light>();

    eng::VehicleSettings::instance().controllerType = eng::ControllerType::Desktop;

    auto grass = eng::Material::create("Grass", Color::rgb8(112, 160, 82));
    auto asphalt = eng::Material::create("Asphalt", Color::rgb8(64, 66, 72));
    auto lines = eng::Material::create("RoadLines", Color::rgb8(236, 232, 220));
    auto concrete = eng::Material::create("Concrete", Color::rgb8(176, 170, 160));
    auto wood = eng::Material::create("Crate", Color::rgb8(170, 124, 72));
    auto zone = eng::Material::create("TriggerZone", Color(0.2f, 0.8f, 1.0f, 0.25f));
    auto trainPaint = eng::Material::create("TrainPaint", Color::rgb8(40, 96, 170));
    auto tankPaint = eng::Material::create("WagonTank", Color::rgb8(30, 32, 36));
    auto dark = eng::Material::create("TrainDark", Color::rgb8(50, 50, 56));

    // Ground and road: the ground is one big static box; the road is a strip on top of it.
    solid(scene, "Ground", {500, 1, 500}, {0, -0.5f, 0}, grass);
    eng::createMeshObject("Road", eng::meshes::box({12, 0.02f, 320}), asphalt)->transform.setPosition({0, 0.01f, 0});
    for (int i = -15; i <= 15; ++i)
        eng::createMeshObject("Line", eng::meshes::box({0.25f, 0.02f, 4}), lines)
            ->transform.setPosition({0, 0.025f, float(i) * 10.0f});
    // A side loop of road to practise turns.
    solid(scene, "Pad", {80, 0.2f, 60}, {-50, 0.0f, 40}, asphalt);

    // Ramps beside the road, and a kerb to climb.
    solid(scene, "RampLow", {8, 0.6f, 18}, {-14, 1.2f, 60}, concrete, {-8, 0, 0});
    solid(scene, "RampHigh", {8, 0.6f, 24}, {-14, 2.6f, 100}, concrete, {-14, 0, 0});
    solid(scene, "Kerb", {10, 0.25f, 1.2f}, {-14, 0.12f, 20}, concrete);

    // Loose crates to push around.
    for (int i = 0; i < 9; ++i) {
        const float x = 8.0f + float(i % 3) * 1.4f, y = 0.6f + float(i / 3) * 1.2f;
        eng::Object* c = solid(scene, "Crate", {1.2f, 1.2f, 1.2f}, {x, y, 30.0f}, wood);
        c->addComponent<eng::Rigidbody>()->mass = 150.0f;
    }

    // Trigger volumes that log who passes.
    volume(scene, "GateA", {12, 5, 1}, {0, 2.5f, -60}, zone);
    volume(scene, "GateB", {12, 5, 1}, {0, 2.5f, 40}, zone);
    volume(scene, "RampTop", {8, 4, 4}, {-14, 7.0f, 112}, zone);

    // The truck.
    const glm::vec3 spawn{0.0f, 1.05f, -120.0f};
    eng::Object* truck = buildTankerTruck(scene, "TankerTruck", spawn, 0.0f);

    // Rail loop with a locomotive and two tank wagons.
    eng::Object* routeObj = scene.createObject("RailRoute");
    const std::vector<glm::vec3> loop = railLoop(60, 150, -70, 70, 22);
    for (std::size_t i = 0; i < loop.size(); ++i)
        scene.createObject("Waypoint" + std::to_string(i), routeObj)->transform.setPosition(loop[i]);
    auto* route = routeObj->addComponent<eng::WaypointContainer>();
    route->loop = true;
    std::vector<glm::vec3> track = loop;
    track.push_back(loop.front());
    eng::createMeshObject("Track", eng::meshes::rails(track), concrete);
    const glm::vec3 start = loop.front();
    railVehicle(scene, "Locomotive", "TrainEngine", start, 12.0f, route, false, trainPaint, dark, false);
    railVehicle(scene, "Wagon1", "Untagged", start - glm::vec3(0, 0, 13), 11.0f, route, true, tankPaint, dark, true);
    railVehicle(scene, "Wagon2", "Untagged", start - glm::vec3(0, 0, 26), 11.0f, route, true, tankPaint, dark, true);
    volume(scene, "Station", {6, 5, 10}, {150, 2.5f, 0}, zone);

    // Camera rig: chase camera on, orbit camera ready (C switches).
    eng::Object* cam = scene.createObject("Main Camera");
    cam->transform.setPosition(spawn + glm::vec3(0, 4, -10));
    auto* camera = cam->addComponent<eng::Camera>();
    camera->farClipPlane = 800.0f;
    auto* chase = cam->addComponent<eng::VehicleCamera>();
    chase->target = eng::ObjRef(truck);
    chase->distance = 13.0f;
    chase->height = 5.0f;
    chase->lookAtHeight = 2.0f;
    auto* orbit = cam->addComponent<eng::OrbitCamera>();
    orbit->target = eng::ObjRef(truck);
    orbit->setEnabled(false);

    auto* keys = scene.createObject("ProvingGround")->addComponent<ProvingGroundKeys>();
    keys->chase = eng::Ref<eng::VehicleCamera>(chase);
    keys->orbit = eng::Ref<eng::OrbitCamera>(orbit);
    keys->truck = eng::ObjRef(truck);
    keys->spawn = spawn;
    keys->spawnYaw = 0.0f;
}

} // namespace content
