#include "content/vehicles/tanker_truck.h"

#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicles/vehicle_controller.h"

namespace content {

eng::VehicleTuning tankerTuning() {
    eng::VehicleTuning t;
    // Chassis space: the root sits about a metre above the road; the wheels hang below it.
    constexpr float y = -0.2f, x = 1.05f;
    t.wheels = {
        {{-x, y, 2.9f}, true, false, false},  {{x, y, 2.9f}, true, false, false},   // steered front axle
        {{-x, y, -1.4f}, false, true, true},  {{x, y, -1.4f}, false, true, true},   // driven tandem
        {{-x, y, -2.7f}, false, true, true},  {{x, y, -2.7f}, false, true, true},
    };
    t.wheelRadius = 0.55f;
    t.wheelWidth = 0.4f;
    t.suspensionRestLength = 0.35f;
    t.suspensionTravel = 0.25f;
    t.suspensionStiffness = 25.0f;  // ~6.5 cm of sag under the full load
    t.suspensionCompressionDamping = 0.5f;
    t.suspensionRelaxationDamping = 0.7f;
    t.maxSuspensionForce = 6.0f * kTankerMass * 9.81f / 6.0f;
    t.tyreGrip = 1.05f;
    // Side forces close to the centre of mass and a stiff bar per axle: the tank leans a
    // little in a fast bend but never tips over.
    t.rollInfluence = 0.08f;
    t.antiRoll = 90000.0f;
    t.engineForce = 32000.0f;     // ~2.7 m/s² from standstill
    t.reverseForce = 16000.0f;
    t.brakeForce = 90000.0f;      // ~7.5 m/s²: from 60 km/h it stops in about 20 m
    t.handbrakeForce = 60000.0f;
    t.coastForce = 2500.0f;
    t.dragCoefficient = 5.0f;
    t.maxSteerAngle = 32.0f;
    t.highSpeedSteerAngle = 7.0f;
    t.steerFadeKmh = 70.0f;
    t.maxSpeedKmh = 90.0f;
    t.maxReverseKmh = 18.0f;
    return t;
}

namespace {

void part(eng::Object* parent, const char* name, const std::shared_ptr<eng::Mesh>& mesh,
          const std::shared_ptr<eng::Material>& mat, glm::vec3 pos, glm::vec3 euler = glm::vec3(0.0f)) {
    eng::Object* o = eng::createMeshObject(name, mesh, mat, parent);
    o->transform.setLocalPosition(pos);
    o->transform.setLocalEulerAngles(euler);
}

} // namespace

eng::Object* buildTankerTruck(eng::Scene& scene, const std::string& name, glm::vec3 position, float yawDegrees,
                              bool withModel) {
    eng::Object* root = scene.createObject(name);
    root->tag = "Player";
    root->transform.setPosition(position);
    root->transform.setEulerAngles({0.0f, yawDegrees, 0.0f});

    auto* rb = root->addComponent<eng::Rigidbody>();
    rb->mass = kTankerMass;
    rb->angularDrag = 0.1f;
    // Frame, tank and cab; all above the wheels' reach so the body never scrapes the road.
    root->addComponent<eng::BoxCollider>(glm::vec3(2.3f, 0.5f, 8.4f), glm::vec3(0.0f, -0.15f, 0.0f));
    root->addComponent<eng::BoxCollider>(glm::vec3(2.2f, 1.9f, 5.4f), glm::vec3(0.0f, 1.05f, -1.4f));
    root->addComponent<eng::BoxCollider>(glm::vec3(2.4f, 2.0f, 2.0f), glm::vec3(0.0f, 1.1f, 3.2f));

    auto* vc = root->addComponent<eng::VehicleController>();
    vc->tuning = tankerTuning();

    if (!withModel) return root;
    using eng::Color;
    auto paint = eng::Material::create("TruckPaint", Color::rgb8(196, 52, 40));
    auto steel = eng::Material::create("TankSteel", Color::rgb8(206, 210, 214));
    auto dark = eng::Material::create("TruckDark", Color::rgb8(44, 46, 52));
    auto glass = eng::Material::create("TruckGlass", Color::rgb8(90, 130, 160));
    auto tyre = eng::Material::create("Tyre", Color::rgb8(30, 30, 32));
    auto rim = eng::Material::create("Rim", Color::rgb8(170, 172, 176));

    eng::Object* body = scene.createObject("Model", root);
    part(body, "Frame", eng::meshes::box({2.2f, 0.35f, 8.4f}), dark, {0, -0.15f, 0});
    part(body, "Tank", eng::meshes::cylinder(1.0f, 5.4f, 16), steel, {0, 1.05f, -1.4f}, {90, 0, 0});
    part(body, "TankFront", eng::meshes::sphere(1.0f, 16, 8), steel, {0, 1.05f, 1.3f});
    part(body, "TankBack", eng::meshes::sphere(1.0f, 16, 8), steel, {0, 1.05f, -4.1f});
    // Shallow domed ends.
    for (const char* cap : {"TankFront", "TankBack"}) body->find(cap)->transform.setLocalScale({1.0f, 1.0f, 0.4f});
    part(body, "Walkway", eng::meshes::box({0.6f, 0.06f, 5.0f}), dark, {0, 2.08f, -1.4f});
    part(body, "Cab", eng::meshes::box({2.4f, 1.6f, 2.0f}), paint, {0, 1.3f, 3.2f});
    part(body, "Bonnet", eng::meshes::box({2.3f, 0.8f, 0.9f}), paint, {0, 0.55f, 4.2f});
    part(body, "Windscreen", eng::meshes::box({2.2f, 0.8f, 0.05f}), glass, {0, 1.55f, 4.21f});
    part(body, "Bumper", eng::meshes::box({2.5f, 0.3f, 0.2f}), dark, {0, 0.05f, 4.7f});
    for (float side : {-1.0f, 1.0f})
        part(body, side < 0 ? "MirrorL" : "MirrorR", eng::meshes::box({0.1f, 0.4f, 0.1f}), dark,
             {side * 1.35f, 1.6f, 4.1f});

    // Wheels are placed on their suspension by the controller every frame.
    const eng::VehicleTuning& t = vc->tuning;
    auto tyreMesh = eng::meshes::cylinder(t.wheelRadius, t.wheelWidth, 14);
    auto hubMesh = eng::meshes::cylinder(t.wheelRadius * 0.55f, t.wheelWidth + 0.04f, 8);
    for (std::size_t i = 0; i < t.wheels.size(); ++i) {
        eng::Object* w = scene.createObject("Wheel" + std::to_string(i), root);
        w->transform.setLocalPosition(t.wheels[i].position - glm::vec3(0, t.suspensionRestLength, 0));
        part(w, "Tyre", tyreMesh, tyre, {0, 0, 0}, {0, 0, 90});
        part(w, "Hub", hubMesh, rim, {0, 0, 0}, {0, 0, 90});
        vc->wheelModels.emplace_back(w);
    }
    return root;
}

} // namespace content
