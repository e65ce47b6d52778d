/*
 * Assembles the yard's machines from simple meshes and returns the gameplay component of the one
 * built. A vehicle starts as a root with a rigid body, a controller and wheels, and its model,
 * fill level and working parts are then hung below it. The tractor carries hidden copies of the
 * implements, drawn by the same code as the detached ones lying in the yard. Working parts join a
 * trigger volume to their effect and start inactive. Materials shared between machines come from
 * one palette, and a gauge's bar follows its slider in lateUpdate.
 */
#include "content/farm_yard/farm_machines.h"

#include "engine/particles/particle_emitter.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/farming/farming_machinery.h"
#include "game/farming/farming_machinery_part.h"
#include "game/farming/farming_trigger.h"
#include "game/farming/fill_percentage.h"

#include <algorithm>

namespace content::farm {
namespace {

using eng::Color;

std::shared_ptr<eng::Material> mat(const char* name, Color c) {
    return eng::Material::create(name, c);
}

// Position and angles are local to the parent, so a part moves, hides and scales with the object
// it hangs under.
eng::Object* part(eng::Object* parent, const char* name, std::shared_ptr<eng::Mesh> mesh,
                  const std::shared_ptr<eng::Material>& m, glm::vec3 pos, glm::vec3 euler = glm::vec3(0.0f)) {
    eng::Object* o = eng::createMeshObject(name, std::move(mesh), m, parent);
    o->transform.setLocalPosition(pos);
    o->transform.setLocalEulerAngles(euler);
    return o;
}

// One material per paint, shared by the machines that use it: changing a colour on one of these at
// run time changes it on them all.
struct Palette {
    std::shared_ptr<eng::Material> tractor = mat("TractorPaint", Color::rgb8(58, 142, 64));
    std::shared_ptr<eng::Material> harvester = mat("HarvesterPaint", Color::rgb8(214, 168, 40));
    std::shared_ptr<eng::Material> dark = mat("MachineDark", Color::rgb8(46, 48, 52));
    std::shared_ptr<eng::Material> steel = mat("MachineSteel", Color::rgb8(170, 174, 180));
    std::shared_ptr<eng::Material> glass = mat("MachineGlass", Color::rgb8(110, 150, 180));
    std::shared_ptr<eng::Material> tyre = mat("MachineTyre", Color::rgb8(30, 30, 32));
    std::shared_ptr<eng::Material> rim = mat("MachineRim", Color::rgb8(236, 200, 60));
    std::shared_ptr<eng::Material> water = mat("WaterTank", Color::rgb8(60, 130, 200));
    std::shared_ptr<eng::Material> chemical = mat("SprayTank", Color::rgb8(236, 236, 230));
    std::shared_ptr<eng::Material> seed = mat("SeedHopper", Color::rgb8(200, 60, 48));
    std::shared_ptr<eng::Material> plough = mat("PloughRed", Color::rgb8(180, 40, 36));
    std::shared_ptr<eng::Material> clearer = mat("ClearerOrange", Color::rgb8(226, 120, 30));
    std::shared_ptr<eng::Material> trolley = mat("TrolleyBlue", Color::rgb8(48, 84, 150));
    std::shared_ptr<eng::Material> zone = mat("WorkingZone", Color(1.0f, 0.9f, 0.3f, 0.18f));
};

// Built on the first call rather than at program start, and kept until the program ends, so
// references to it stay valid.
const Palette& palette() {
    static const Palette p;
    return p;
}

// Turns a machine's mass and wheel layout into a full set of driving values. Wheels are listed
// front left, front right, back left, back right, and vehicleRoot builds the wheel models in that
// same order. The front pair and the back pair get opposite flags.
eng::VehicleTuning tuning(float mass, float halfTrack, float front, float back, float radius) {
    eng::VehicleTuning t;
    const float y = -0.1f;
    t.wheels = {{{-halfTrack, y, front}, true, false, false},
                {{halfTrack, y, front}, true, false, false},
                {{-halfTrack, y, back}, false, true, true},
                {{halfTrack, y, back}, false, true, true}};
    t.wheelRadius = radius;
    t.wheelWidth = 0.45f;
    t.suspensionRestLength = 0.3f;
    t.suspensionTravel = 0.2f;
    t.suspensionCompressionDamping = 0.5f;
    t.suspensionRelaxationDamping = 0.7f;
    // Six times a wheel's even share of the weight. For the 4200 tractor the share is 4200 * 9.81
    // / 4 = 10300.5, so the limit is 61803, which leaves room for landings and for weight shifting
    // onto one side.
    t.maxSuspensionForce = 6.0f * mass * 9.81f / 4.0f;
    t.antiRoll = mass * 8.0f;
    // Farm machines are slow and steer sharply.
    t.engineForce = mass * 2.6f;
    // The forces are multiples of mass, so machines of different weight respond alike: 1.6 gives
    // the 4200 tractor 6720 and the 9000 harvester 14400. A new machine needs only its mass, not
    // its own set of forces.
    t.reverseForce = mass * 1.6f;
    t.brakeForce = mass * 7.0f;
    t.handbrakeForce = mass * 5.0f;
    t.coastForce = mass * 0.6f;
    t.maxSteerAngle = 38.0f;
    t.highSpeedSteerAngle = 18.0f;
    t.steerFadeKmh = 30.0f;
    t.maxSpeedKmh = 28.0f;
    t.maxReverseKmh = 10.0f;
    return t;
}

// Makes the part that both vehicles share: tagged root, rigid body, controller and wheels. The
// caller adds the collider and the body model. `driven` decides whether the controller takes input
// from the start, so pass true for one vehicle at most.
eng::Object* vehicleRoot(eng::Scene& scene, const char* name, const char* tag, glm::vec3 position, float yaw,
                         float mass, const eng::VehicleTuning& t, bool driven) {
    eng::Object* root = scene.createObject(name);
    root->tag = tag;
    root->transform.setPosition(position);
    root->transform.setEulerAngles({0, yaw, 0});
    auto* rb = root->addComponent<eng::Rigidbody>();
    rb->mass = mass;
    rb->angularDrag = 0.2f;
    auto* vc = root->addComponent<eng::VehicleController>();
    vc->tuning = t;
    vc->canControl = driven;
    const Palette& p = palette();
    auto tyreMesh = eng::meshes::cylinder(t.wheelRadius, t.wheelWidth, 14);
    auto hubMesh = eng::meshes::cylinder(t.wheelRadius * 0.5f, t.wheelWidth + 0.04f, 8);
    // One model per tuned wheel, appended in the order of t.wheels, so index i means the same
    // wheel in both lists.
    for (size_t i = 0; i < t.wheels.size(); ++i) {
        eng::Object* w = scene.createObject("Wheel" + std::to_string(i), root);
        // The tuned position is where the suspension is mounted; the wheel hangs one rest length
        // lower. With y = -0.1 and a rest length of 0.3 the hub sits at -0.4, so the tractor's
        // 0.62 tyre reaches down to -1.02, which suits a root placed about 1.0 above the ground.
        w->transform.setLocalPosition(t.wheels[i].position - glm::vec3(0, t.suspensionRestLength, 0));
        // The cylinder stands upright as built; 90 degrees about z lays its axis across the
        // vehicle as an axle.
        part(w, "Tyre", tyreMesh, p.tyre, {0, 0, 0}, {0, 0, 90});
        part(w, "Hub", hubMesh, p.rim, {0, 0, 0}, {0, 0, 90});
        vc->wheelModels.emplace_back(w);
    }
    return root;
}

// A slow cloud that rises, grows from 0.5 to 1.6 and fades out, spread over the width of the
// working part.
eng::ParticleEmitter* dust(eng::Object* parent, glm::vec3 at, float width, Color color) {
    eng::Object* o = eng::createObject("Dust", parent);
    o->transform.setLocalPosition(at);
    auto* e = o->addComponent<eng::ParticleEmitter>();
    e->maxParticles = 220;
    e->rate = 160;
    e->lifetime = 1.1f;
    e->boxSize = {width, 0.3f, 0.8f};
    e->velocity = {0, 1.2f, 0};
    e->velocitySpread = {0.8f, 0.6f, 0.8f};
    e->gravity = {0, -0.4f, 0};
    e->drag = 1.2f;
    e->startSize = 0.5f;
    e->endSize = 1.6f;
    e->startColor = color.withAlpha(0.75f);
    e->endColor = color.withAlpha(0.0f);
    e->seed = 7;
    // Starts off, unlike the spray: workingPart hands this object to the trigger as its particle,
    // so the dust can be switched apart from the part itself.
    o->setActive(false);
    return e;
}

// A falling curtain of stretched drops as wide as the working part. Its object is left active, so
// it shows whenever the working part above it is active, with no reference kept on the trigger.
eng::ParticleEmitter* spray(eng::Object* parent, glm::vec3 at, float width, Color color) {
    eng::Object* o = eng::createObject("Spray", parent);
    o->transform.setLocalPosition(at);
    auto* e = o->addComponent<eng::ParticleEmitter>();
    e->maxParticles = 300;
    e->rate = 260;
    e->lifetime = 0.6f;
    e->boxSize = {width, 0.05f, 0.1f};
    e->velocity = {0, -2.0f, 0};
    e->velocitySpread = {0.6f, 0.5f, 0.6f};
    e->gravity = {0, -6.0f, 0};
    e->startSize = 0.12f;
    e->endSize = 0.3f;
    e->stretch = 2.5f;
    e->startColor = color.withAlpha(0.8f);
    e->endColor = color.withAlpha(0.0f);
    e->floorY = 0.05f;
    e->seed = 11;
    return e;
}

// The working part: the volume that meets the patches, shown as a faint band on the ground,
// with the pass's effect. `height` is the part's height above the ground when the machine stands.
eng::Object* workingPart(eng::Object* parent, const char* name, glm::vec3 at, float width, MachineType kind,
                         float height) {
    // The part's origin is `height` above the ground, so a point meant to lie h above the ground
    // is written as h - height throughout this function. If a caller moves the part up or down,
    // its height must change by the same amount, or the band, collider and effects all shift.
    eng::Object* w = eng::createObject(name, parent);
    w->transform.setLocalPosition(at);
    // With a height of 1.05 the band is placed at -0.92, which is 0.13 above the ground.
    part(w, "Zone", eng::meshes::box({width, 0.02f, 1.2f}), palette().zone, {0, 0.13f - height, 0});
    // From below the ground to well above the crops, so the suspension's travel never lifts it off.
    w->addComponent<eng::BoxCollider>(glm::vec3(width, 1.8f, 1.2f), glm::vec3(0, 0.7f - height, 0), true);
    auto* t = w->addComponent<FarmingTrigger>();
    // Collectors fill up, spenders use their tank; the plough, clearer and trolley have none.
    const bool spender = kind == MachineType::Watering_Machine || kind == MachineType::Spraying_Machine ||
                         kind == MachineType::Seeding_Machine;
    t->Adder = !spender;
    // The sign goes with Adder: a spender gets -1.5 and Adder off, a collector 1.5 and Adder on.
    // Change the two together.
    t->_changingFactor = spender ? -1.5f : 1.5f;
    const bool dusty = kind == MachineType::Plowing_Machine || kind == MachineType::Plaining_Machine ||
                       kind == MachineType::Harvestor_Wheat || kind == MachineType::Harvestor_Corn;
    if (dusty) {
        const Color c = kind == MachineType::Plowing_Machine ? Color::rgb8(150, 116, 84) : Color::rgb8(214, 190, 130);
        t->particle = dust(w, {0, 0.6f - height, -0.4f}, width, c)->object();
    }
    if (kind == MachineType::Watering_Machine) spray(w, {0, 0.9f - height, 0}, width, Color::rgb8(170, 210, 240));
    if (kind == MachineType::Spraying_Machine) spray(w, {0, 0.9f - height, 0}, width, Color::rgb8(230, 246, 220));
    if (kind == MachineType::Seeding_Machine) spray(w, {0, 0.7f - height, 0}, width, Color::rgb8(230, 210, 150));
    // Switched off last, once the children and trigger are in place; the part does nothing until
    // the machine is told to work.
    w->setActive(false);
    return w;
}

// The implement's body, as carried on the tractor and as it lies detached (one model for both).
void implementModel(eng::Object* o, MachineType kind) {
    // Draws only the shape, with no collider and no gameplay component, so the same call serves a
    // mounted body and a detached one. Those are added by the callers.
    const Palette& p = palette();
    // The bar shared by the waterer's boom and the seeder's drills.
    auto frame = eng::meshes::box({3.6f, 0.2f, 0.3f});
    switch (kind) {
    case MachineType::Watering_Machine:
        part(o, "Tank", eng::meshes::cylinder(0.8f, 2.0f, 14), p.water, {0, 1.2f, 0}, {0, 0, 90});
        part(o, "Boom", frame, p.dark, {0, 0.8f, -1.0f});
        break;
    case MachineType::Spraying_Machine:
        part(o, "Tank", eng::meshes::cylinder(0.7f, 1.6f, 14), p.chemical, {0, 1.2f, 0}, {0, 0, 90});
        part(o, "Boom", eng::meshes::box({4.2f, 0.12f, 0.12f}), p.steel, {0, 0.9f, -1.0f});
        break;
    case MachineType::Plowing_Machine:
        part(o, "Beam", eng::meshes::box({0.3f, 0.3f, 2.4f}), p.plough, {0, 0.7f, 0}, {0, 30, 0});
        // Four shares 0.8 apart, at x = -1.2, -0.4, 0.4 and 1.2, which centres the row on the
        // beam.
        for (int i = 0; i < 4; ++i)
            part(o, "Share", eng::meshes::box({0.5f, 0.6f, 0.12f}), p.steel, {-1.2f + 0.8f * float(i), 0.35f, -0.2f},
                 {0, 40, 0});
        break;
    case MachineType::Plaining_Machine:
        part(o, "Roller", eng::meshes::cylinder(0.45f, 3.6f, 12), p.clearer, {0, 0.45f, 0}, {0, 0, 90});
        part(o, "Hood", eng::meshes::box({3.8f, 0.15f, 1.1f}), p.dark, {0, 1.0f, 0});
        break;
    case MachineType::Seeding_Machine:
        part(o, "Hopper", eng::meshes::box({3.4f, 0.9f, 1.0f}), p.seed, {0, 1.1f, 0});
        part(o, "Drills", frame, p.dark, {0, 0.4f, -0.4f});
        break;
    // The trolley has no case of its own, so a type not listed above is also drawn as one. A new
    // implement needs a case here and in implementName.
    default:
        part(o, "Bed", eng::meshes::box({2.4f, 0.9f, 3.0f}), p.trolley, {0, 1.0f, -0.6f});
        part(o, "Axle", eng::meshes::box({2.6f, 0.15f, 0.15f}), p.dark, {0, 0.45f, -0.8f});
        for (float side : {-1.3f, 1.3f})
            part(o, "TrolleyWheel", eng::meshes::cylinder(0.45f, 0.3f, 12), p.tyre, {side, 0.45f, -0.8f}, {0, 0, 90});
        break;
    }
}

const char* implementName(MachineType t) {
    switch (t) {
    case MachineType::Watering_Machine: return "Waterer";
    case MachineType::Spraying_Machine: return "Sprayer";
    case MachineType::Plowing_Machine: return "Plough";
    case MachineType::Plaining_Machine: return "LandClearer";
    case MachineType::Seeding_Machine: return "Seeder";
    default: return "Trolley";
    }
}

} // namespace

// Runs in lateUpdate so that a value changed during this frame's update already shows. Without a
// slider or a bar it leaves everything as it is.
void SliderGauge::lateUpdate() {
    const eng::Slider* s = getComponent<eng::Slider>();
    eng::Object* b = bar.get();
    if (!s || !b) return;
    // Keeps an empty gauge at a sliver instead of zero, since a zero scale flattens the bar's
    // transform so that it can't be inverted.
    const float t = std::max(s->normalizedValue(), 0.001f);
    b->transform.setLocalScale({t, 1, 1});
    // Scaling works about the centre, so the bar is moved left by half of what it lost. At a
    // quarter full with width 1.6, the bar is 0.4 long and its centre goes to -0.6; it covers -0.8
    // to -0.4, and the left end stays put.
    b->transform.setLocalPosition({-width * 0.5f * (1.0f - t), 0, 0});
}

// The backing plate's material is shared by all gauges, while the fill gets its own because its
// colour is a parameter. The returned slider is the handle: set its value and the bar follows.
eng::Slider* buildGauge(eng::Object* parent, glm::vec3 localPos, float value, Color color) {
    static auto back = eng::Material::create("GaugeBack", Color::rgb8(30, 32, 36));
    eng::Object* g = eng::createObject("Gauge", parent);
    g->transform.setLocalPosition(localPos);
    constexpr float w = 1.6f;
    part(g, "Back", eng::meshes::box({w + 0.12f, 0.3f, 0.08f}), back, {0, 0, 0});
    // The bar sits under a holder of its own because SliderGauge overwrites the holder's scale and
    // position; scaling the gauge object instead would squash the backing too.
    eng::Object* holder = eng::createObject("Level", g);
    // Pushes the bar towards -z: the plate's face is at -0.04 and the bar's at -0.09, so the bar
    // stands out in front of it.
    holder->transform.setLocalPosition({0, 0, -0.06f});
    part(holder, "Bar", eng::meshes::box({w, 0.2f, 0.06f}), eng::Material::create("GaugeFill", color), {0, 0, 0});
    auto* s = g->addComponent<eng::Slider>();
    s->interactable = false;
    // The range is in place before the value, so a level such as 60 is set against 100.
    s->maxValue = 100.0f;
    s->setValue(value);
    auto* gauge = g->addComponent<SliderGauge>();
    gauge->bar = holder;
    gauge->width = w;
    return s;
}

// Builds the vehicle, then gives it a body for each implement type and leaves them all hidden, so
// it starts with nothing mounted.
FarmingMachinery* buildTractor(eng::Scene& scene, glm::vec3 position, float yaw, bool driven) {
    constexpr float mass = 4200.0f;
    eng::Object* root = vehicleRoot(scene, "Tractor", "Tractor", position, yaw, mass,
                                    tuning(mass, 0.95f, 1.3f, -1.1f, 0.62f), driven);
    root->addComponent<eng::BoxCollider>(glm::vec3(1.8f, 1.2f, 3.6f), glm::vec3(0, 0.5f, 0.1f));
    const Palette& p = palette();
    eng::Object* model = scene.createObject("Model", root);
    part(model, "Chassis", eng::meshes::box({1.2f, 0.5f, 3.6f}), p.dark, {0, 0.1f, 0.1f});
    part(model, "Bonnet", eng::meshes::box({1.1f, 0.8f, 1.8f}), p.tractor, {0, 0.7f, 0.9f});
    part(model, "Cab", eng::meshes::box({1.5f, 1.4f, 1.4f}), p.glass, {0, 1.6f, -0.7f});
    part(model, "Roof", eng::meshes::box({1.7f, 0.12f, 1.6f}), p.tractor, {0, 2.35f, -0.7f});
    part(model, "Exhaust", eng::meshes::cylinder(0.07f, 1.2f, 8), p.dark, {0.4f, 1.6f, 1.4f});
    part(model, "Hitch", eng::meshes::box({1.4f, 0.2f, 0.4f}), p.steel, {0, 0.2f, -1.9f});

    auto* fill = root->addComponent<Fill_Percentage>();
    fill->_fillPercentage = 50.0f;
    fill->nextMark = 50.0f;
    auto* m = root->addComponent<FarmingMachinery>();
    m->_machineType = MachineType::Tractor;
    // Walks the enum by number, so the implement types must stay next to each other from
    // Watering_Machine to Trolly. A type inserted between them gets a body here, and equipmentFor
    // must have an entry for it, since the result is used unchecked.
    for (int k = int(MachineType::Watering_Machine); k <= int(MachineType::Trolly); ++k) {
        const auto kind = MachineType(k);
        MachineryEquipment* e = m->equipmentFor(kind);
        eng::Object* body = scene.createObject(implementName(kind), root);
        // 3.2 behind the root, past the hitch at -1.9. The yard sets the detached seeder at the
        // same distance behind the tractor, so the two line up.
        body->transform.setLocalPosition({0, -0.15f, -3.2f});
        implementModel(body, kind);
        e->MainObject = body;
        const float width = kind == MachineType::Trolly ? 2.4f : 4.0f;
        // The trolley only carries, so it gets no working part. The height of 1.05 adds up from a
        // root about 1.0 above the ground, the body at -0.15 and the part at 0.2.
        if (kind != MachineType::Trolly) e->InteractingObject = workingPart(body, "Working", {0, 0.2f, -1.0f}, width, kind, 1.05f);
        body->setActive(false);
    }
    return m;
}

// `type` chooses which crop the machine counts as; the model is the same for both. It is built
// with control off, so something else has to hand it the controls.
FarmingMachinery* buildHarvester(eng::Scene& scene, MachineType type, glm::vec3 position, float yaw, float level) {
    constexpr float mass = 9000.0f;
    eng::Object* root = vehicleRoot(scene, "Harvester", "CombineHarvestor", position, yaw, mass,
                                    tuning(mass, 1.3f, 1.6f, -2.2f, 0.75f), false);
    // Rear-wheel steering is the harvester's own; the controller steers the front pair, which
    // is close enough for a yard.
    root->addComponent<eng::BoxCollider>(glm::vec3(2.8f, 2.6f, 5.6f), glm::vec3(0, 1.4f, -0.3f));
    const Palette& p = palette();
    eng::Object* model = scene.createObject("Model", root);
    part(model, "Body", eng::meshes::box({2.6f, 2.2f, 5.0f}), p.harvester, {0, 1.5f, -0.6f});
    part(model, "Cab", eng::meshes::box({1.6f, 1.3f, 1.5f}), p.glass, {0, 3.1f, 1.2f});
    part(model, "Roof", eng::meshes::box({1.8f, 0.12f, 1.7f}), p.harvester, {0, 3.8f, 1.2f});
    part(model, "Auger", eng::meshes::cylinder(0.18f, 3.6f, 8), p.harvester, {2.2f, 3.0f, -1.2f}, {0, 0, 70});
    part(model, "Feeder", eng::meshes::box({1.4f, 0.8f, 1.6f}), p.harvester, {0, 0.9f, 2.6f});
    auto* fill = root->addComponent<Fill_Percentage>();
    // The fill level, its mark and the gauge all start from the same `level`, so they agree before
    // the first change.
    fill->_fillPercentage = level;
    fill->nextMark = level;
    fill->localSlider = buildGauge(root, {0, 4.3f, 1.2f}, level, Color::rgb8(240, 196, 40));
    auto* m = root->addComponent<FarmingMachinery>();
    m->_machineType = type;
    // The header: a wide reel in front, the harvester's working part.
    eng::Object* header = scene.createObject("Header", root);
    header->transform.setLocalPosition({0, 0.2f, 3.6f});
    part(header, "Reel", eng::meshes::cylinder(0.45f, 5.4f, 12), p.harvester, {0, 0.6f, 0}, {0, 0, 90});
    part(header, "Cutter", eng::meshes::box({5.6f, 0.15f, 1.0f}), p.steel, {0, 0.05f, 0.2f});
    // The header at 0.2 and the part at 0.2 put it 0.4 above the root, which rides about 1.15
    // above the ground, hence the height of 1.55.
    eng::Object* working = workingPart(header, "Working", {0, 0.2f, 0.3f}, 5.2f, type, 1.55f);
    working->setActive(false);
    // The harvester's tool is fixed, so it goes straight on the machine instead of into an
    // equipment entry as on the tractor.
    m->InteractingObject = working;
    return m;
}

// Builds an implement lying by itself, with a trigger ahead of it where the tractor parks. The
// object's name gets "Spot" added, which tells it from the mounted body of the same kind.
FarmingMachineryPart* buildImplement(eng::Scene& scene, MachineType type, glm::vec3 position, float yaw, float level) {
    eng::Object* o = scene.createObject(std::string(implementName(type)) + "Spot");
    o->transform.setPosition(position);
    o->transform.setEulerAngles({0, yaw, 0});
    implementModel(o, type);
    // The tractor backs onto it: the volume spans where the tractor stands when hitched.
    o->addComponent<eng::BoxCollider>(glm::vec3(4.5f, 3.0f, 6.0f), glm::vec3(0, 1.5f, 3.0f), true);
    auto* part = o->addComponent<FarmingMachineryPart>();
    part->_machineryPart = type;
    const bool tank = type == MachineType::Watering_Machine || type == MachineType::Spraying_Machine ||
                      type == MachineType::Seeding_Machine;
    // Only the kinds that spend a tank get a gauge; for the others `level` is ignored and
    // localSlider is left unset.
    if (tank) part->localSlider = buildGauge(o, {0, 2.4f, 0}, level, Color::rgb8(80, 170, 240));
    return part;
}

} // namespace content::farm
