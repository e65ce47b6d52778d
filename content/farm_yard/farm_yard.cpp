/*
 * Builds a drivable farm scene and the keyboard control that runs it. buildFarmYard lays out
 * light, ground, HUD, fields, machines, storage points and camera, then hands references to them
 * to one FarmYardKeys component. From then on that component's update reads the keys, passes
 * control between machines through drive, and rewrites the progress line at intervals. The index
 * of the driven machine is the shared state: the scene is wired by hand for index 0, the tractor,
 * and later changes go through drive so that controls, camera, speed read-out and fill bar stay in
 * step.
 */
#include "content/farm_yard/farm_yard.h"

#include "content/daylight.h"
#include "content/farm_yard/farm_machines.h"
#include "content/farm_yard/field_looks.h"
#include "content/farm_yard/field_seasons.h"
#include "content/hud/hud_canvas.h"
#include "content/ui_kit.h"
#include "content/weather/rain.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicles/cameras.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/farming/farming_machinery.h"
#include "game/farming/farming_machinery_part.h"
#include "game/farming/field_manager.h"
#include "game/farming/storage_scripts.h"
#include "game/farming/fill_percentage.h"
#include "game/hud/hud_controller.h"
#include "game/hud/truck_speed_text.h"
#include "game/level/level_manager.h"
#include "game/util/take_screenshot.h"

#include <cstdio>

namespace content {
namespace {

using eng::Color;
using namespace content::farm;

/// Tab hands the controls, the chase camera, the speed read-out and the HUD fill bar to the
/// other machine, F switches the working part of the driven one, R toggles rain; the HUD line
/// shows how far each field is through its stage.
class FarmYardKeys : public eng::Behaviour<FarmYardKeys> {
public:
    // buildFarmYard fills these references after adding the component. Each is checked for null
    // where it is used, so a missing part disables its own feature and leaves the rest working.
    eng::Ref<eng::VehicleCamera> chase;
    eng::ObjRef rain;
    std::vector<eng::Ref<Field_Manager>> fields;
    eng::Ref<eng::Text> progress; ///< the fields' stages and progress, at the top of the screen
    eng::Ref<TruckSpeedText> speed;
    eng::Ref<vHUDController> hud;
    float reportEvery = 1.0f;

    std::vector<eng::ObjRef> vehicles; ///< the machines Tab cycles through
    // Index into vehicles. It starts at 0 without a call to drive, so the first entry must be the
    // machine that the builder made driven and gave to the camera and speed read-out.
    int driven = 0;

    void start() override {
        // The level manager sets up touch controls for the levels; the yard is driven by keyboard.
        eng::VehicleSettings::instance().controllerType = eng::ControllerType::Desktop;
        eng::Input::setActiveInputMethod(eng::InputMethod::Keyboard);
    }

    void update() override {
        // An empty list would make the modulo below divide by zero and the indexing run out of
        // range.
        if (vehicles.empty()) return;
        // Wraps round at the end of the list: with two machines, 0 goes to 1 and 1 back to 0. Tab
        // is handled before F, so both in one frame switch the working part of the new machine.
        if (eng::Input::getKeyDown(eng::Key::Tab)) drive((driven + 1) % int(vehicles.size()));
        if (eng::Input::getKeyDown(eng::Key::F))
            if (eng::Object* v = vehicles[size_t(driven)].get()) v->sendMessage("ChangeMachineStatus");
        if (eng::Input::getKeyDown(eng::Key::N)) skipStage();
        if (eng::Input::getKeyDown(eng::Key::R))
            if (eng::Object* r = rain.get()) r->setActive(!r->activeSelf());
        // Unscaled time keeps the report running when the game's time scale is zero. The counter
        // starts at 0, so the line stays blank for about the first second.
        since_ += eng::Time::unscaledDeltaTime();
        if (since_ >= reportEvery) {
            since_ = 0.0f;
            report();
        }
    }

    // Makes vehicles[index] the driven machine; index must be within the list. Control is set on
    // every machine in one pass, so the old one is released even if the new object no longer
    // exists and the rest is skipped.
    void drive(int index) {
        driven = index;
        eng::Object* v = vehicles[size_t(driven)].get();
        for (size_t i = 0; i < vehicles.size(); ++i)
            if (eng::Object* o = vehicles[i].get())
                if (auto* vc = o->getComponent<eng::VehicleController>()) vc->canControl = int(i) == driven;
        if (!v) return;
        if (eng::VehicleCamera* c = chase.get()) {
            // The target must change before the snap, or the camera would snap to the machine
            // being left.
            c->setTarget(v);
            c->snap();
        }
        if (TruckSpeedText* s = speed.get()) s->vehicle = v->getComponent<eng::VehicleController>();
        // The HUD bar shows the tank of the machine driven now, and nothing for one without.
        const FarmingMachinery* m = v->getComponent<FarmingMachinery>();
        const Fill_Percentage* tank = m ? m->Storage_Percentage.get() : nullptr;
        if (eng::Slider* bar = hud ? hud->fillPercentage.get() : nullptr) {
            // The bar needs both a machine that reports storage and a tank to read. A machine with
            // neither hides it, so the previous machine's level does not stay on screen.
            bar->object()->setActive(m && m->hasStorage() && tank);
            if (tank) bar->setValue(tank->_fillPercentage);
        }
    }

    // N: the field nearest the driven machine skips to its next stage (to see every look).
    void skipStage() {
        // Finds the nearest field by straight-line distance to its middle. With no driven object,
        // no fields, or no FieldSeasons on the nearest one, best stays null and nothing happens.
        eng::Object* v = vehicles[size_t(driven)].get();
        FieldSeasons* best = nullptr;
        float bestDist = 1e9f;
        for (auto& r : fields)
            if (Field_Manager* f = r.get(); f && v) {
                // Takes the object's position as the field's corner and a point 20 in along x and
                // z as its middle. For a wheat corner at (-6, 0, 0) that is (14, 0, 20), about 44
                // from the tractor's start; the corn's (-32, 0, 20) is about 53 away, so the wheat
                // advances.
                const glm::vec3 centre = f->object()->transform.position() + glm::vec3(20, 0, 20);
                const float d = glm::distance(centre, v->transform.position());
                if (d < bestDist) {
                    bestDist = d;
                    best = f->getComponent<FieldSeasons>();
                }
            }
        if (best) best->advance();
    }

    // Joins one entry per living field into a single line, such as "Wheat ploughed, sowing 40%
    // Corn ripe, harvesting 0%". The four-space gap is printed only when something already
    // precedes the entry.
    void report() {
        std::string line;
        for (auto& r : fields)
            if (Field_Manager* f = r.get()) {
                const FieldSeasons* seasons = f->getComponent<FieldSeasons>();
                char part[80];
                // The share is printed unscaled, so it has to be on a 0..100 scale. FieldSeasons
                // supplies it when present, otherwise the field's own progress does. The size
                // limit makes snprintf cut an overlong entry rather than overrun the array.
                std::snprintf(part, sizeof part, "%s%s %s, %s %.0f%%", line.empty() ? "" : "    ",
                              f->farmType == FarmType::Wheat ? "Wheat" : "Corn", stageName(f->cropStatus),
                              workName(f->cropStatus), double(seasons ? seasons->stageShare() : f->CurrentProgress));
                line += part;
            }
        if (eng::Text* t = progress.get()) t->text = line;
    }

    static const char* stageName(CropStatus s) {
        // There is no default case, so a compiler with switch warnings on points out a newly added
        // status; the return after the switch covers a value outside the enum.
        switch (s) {
        case CropStatus::Plained: return "cleared";
        case CropStatus::Plowed: return "ploughed";
        case CropStatus::SowedSeeds: return "seeded";
        case CropStatus::Waterd: return "watered";
        case CropStatus::Pesticide_Sprayed: return "sprayed";
        case CropStatus::Riped: return "ripe";
        case CropStatus::Cultivated: return "harvested";
        }
        return "";
    }

    /// What the stage waits for.
    static const char* workName(CropStatus s) {
        // Each text names the work that leads to the next stage: a watered field waits for
        // spraying and then shows as sprayed. Clearing closes the circle from harvested to
        // cleared. Keep the order in step with stageName.
        switch (s) {
        case CropStatus::Plained: return "ploughing";
        case CropStatus::Plowed: return "sowing";
        case CropStatus::SowedSeeds: return "watering";
        case CropStatus::Waterd: return "spraying";
        case CropStatus::Pesticide_Sprayed: return "growing";
        case CropStatus::Riped: return "harvesting";
        case CropStatus::Cultivated: return "clearing";
        }
        return "";
    }

private:
    // Unscaled seconds since the last report.
    float since_ = 0.0f;
};

// Places a box by its centre, so y is half the height for something standing on the ground: the
// barn is 8 high at y 4, and its 0.4 thick roof at 8.2 starts exactly at 8. A solid block gets a
// collider of the same size.
eng::Object* block(const char* name, glm::vec3 size, glm::vec3 pos, const std::shared_ptr<eng::Material>& m,
                   bool solid = true) {
    eng::Object* o = eng::createMeshObject(name, eng::meshes::box(size), m);
    o->transform.setPosition(pos);
    if (solid) o->addComponent<eng::BoxCollider>(size);
    return o;
}

// A supply or storage point: a pad with a trigger volume, a landmark and the point's own gauge.
StorageScripts* storagePoint(eng::Scene& scene, const char* name, glm::vec3 at, bool supplier) {
    // The two pad materials are static, so later points of the same kind share them.
    static auto pad = eng::Material::create("PointPad", Color(0.3f, 0.7f, 1.0f, 0.3f));
    static auto store = eng::Material::create("PointPadStore", Color(1.0f, 0.8f, 0.2f, 0.3f));
    eng::Object* o = eng::createMeshObject(name, eng::meshes::box({9, 0.03f, 9}), supplier ? pad : store);
    o->transform.setPosition(at + glm::vec3(0, 0.02f, 0));
    // The trigger is far taller than the pad: 4 high and centred 2 up, so it reaches machines
    // standing on the pad and not just their wheels.
    o->addComponent<eng::BoxCollider>(glm::vec3(9, 4, 9), glm::vec3(0, 2, 0), true);
    auto* ss = o->addComponent<StorageScripts>();
    ss->isSupplier = supplier;
    const auto body = eng::Material::create(supplier ? "SupplyTank" : "Silo",
                                            supplier ? Color::rgb8(70, 140, 210) : Color::rgb8(196, 198, 200));
    eng::Object* mark = eng::createMeshObject(supplier ? "Tower" : "Silo",
                                              eng::meshes::cylinder(supplier ? 1.6f : 2.6f, supplier ? 6 : 11, 16), body);
    // The height offset is half the cylinder's height, 3 for the tower of 6 and 5.5 for the silo
    // of 11, which stands both on the ground. The collider's sides are twice the radius.
    mark->transform.setPosition(at + glm::vec3(7.0f, supplier ? 3.0f : 5.5f, 0));
    mark->addComponent<eng::BoxCollider>(glm::vec3(supplier ? 3.2f : 5.2f, supplier ? 6 : 11, supplier ? 3.2f : 5.2f));
    ss->localSlider = buildGauge(o, {0, 4.5f, 0}, 100.0f, supplier ? Color::rgb8(80, 170, 240) : Color::rgb8(240, 196, 40));
    (void)scene;
    return ss;
}

} // namespace

void buildFarmYard(eng::Scene& scene) {
    applyDaylight({.ambientSky = Color::rgb8(176, 204, 230), .ambientEquator = Color::rgb8(160, 164, 150),
                   .ambientGround = Color::rgb8(100, 92, 76), .ambientIntensity = 0.74f,
                   .skyTop = Color::rgb8(80, 146, 220), .horizon = Color::rgb8(214, 230, 242), .fogStart = 90,
                   .fogEnd = 320, .sunEuler = {48, -35, 0}, .sunIntensity = 0.8f},
                  "FarmSky");
    // Set before the machines are built; FarmYardKeys::start sets it again once the level manager
    // is in the scene.
    eng::VehicleSettings::instance().controllerType = eng::ControllerType::Desktop;

    block("Ground", {400, 1, 400}, {0, -0.5f, 0}, eng::Material::create("Meadow", Color::rgb8(118, 164, 84)));
    // Only 4 cm thick and without a collider, so machines roll on the ground's collider and meet
    // no edge at the gravel.
    block("Yard", {70, 0.04f, 26}, {-16, 0.02f, -24}, eng::Material::create("YardGravel", Color::rgb8(168, 160, 146)),
          false);
    auto barnRed = eng::Material::create("Barn", Color::rgb8(150, 48, 40));
    block("Barn", {14, 8, 10}, {-44, 4, -30}, barnRed);
    block("BarnRoof", {15, 0.4f, 11}, {-44, 8.2f, -30}, eng::Material::create("BarnRoof", Color::rgb8(70, 70, 76)), false);

    HudCanvas hud = buildHud(scene);
    hud.hud->SwitchSpeed(true);
    // The truck/train choice means nothing here.
    if (eng::Object* choice = hud.hud->changeVehicle.get()) choice->parent()->setActive(false);
    // The marks are hidden before the list is cleared, since afterwards there would be nothing
    // left to reach them by.
    for (auto& mark : hud.hud->vehicleSelection)
        if (eng::Object* m = mark.get()) m->setActive(false);
    hud.hud->vehicleSelection.clear();
    hud.hud->ShowText("Farm yard");
    eng::Object* strip = ui::panel(hud.root, "FieldProgress", {0.5f, 1}, {620, 46}, {0, -34}, ui::palette::panel);
    eng::Text* progress = ui::label(strip, "Text", "", {0.5f, 0.5f}, {600, 40}, {0, 0}, {.size = 22});
    ui::label(hud.root, "Keys", "E mount / drop    F working part    Tab machine    N next stage    R rain", 16,
              {0.5f, 1}, {700, 24}, {0, -70}, ui::palette::paper);

    // Out of play: the decoration templates the fields copy.
    eng::Object* templates = scene.createObject("Templates");
    // The inactive parent keeps the templates themselves out of the scene while the fields copy
    // from them.
    templates->setActive(false);
    auto wheatLooks = fieldLooks(FarmType::Wheat, templates);
    auto cornLooks = fieldLooks(FarmType::Corn, templates);

    // The wheat field lies ahead of the tractor, ploughed and ready for the seeder; the corn
    // field ahead of the harvester, ripe.
    Field_Manager* wheat = buildField(scene, "WheatField", FarmType::Wheat, CropStatus::Plowed,
                                      {.corner = {-6, 0, 0}, .columns = 10, .rows = 10}, wheatLooks);
    Field_Manager* corn = buildField(scene, "CornField", FarmType::Corn, CropStatus::Riped,
                                     {.corner = {-52, 0, 0}, .columns = 10, .rows = 10}, cornLooks);
    // report and skipStage look for FieldSeasons on the field's own object, so it has to be added
    // there.
    for (Field_Manager* f : {wheat, corn}) f->object()->addComponent<FieldSeasons>()->field = f;

    // Machines: the tractor stands hitched to the seeder; the other implements wait in a row.
    FarmingMachinery* tractor = buildTractor(scene, {0, 1.0f, -22.0f}, 0.0f, true);
    FarmingMachinery* harvester = buildHarvester(scene, MachineType::Harvestor_Corn, {-32, 1.2f, -14.0f}, 0.0f, 10.0f);
    std::vector<eng::ObjRef> tools;
    // Each pair gives an implement and its x in the row at z -25.2. The seeder at x 0 is right
    // behind the tractor, 3.2 back from its centre, with a gap of 12 on either side; the other
    // neighbours are 6 apart.
    const std::pair<MachineType, float> spots[] = {{MachineType::Watering_Machine, -24}, {MachineType::Spraying_Machine, -18},
                                                   {MachineType::Plowing_Machine, -12}, {MachineType::Plaining_Machine, 12},
                                                   {MachineType::Seeding_Machine, 0},  {MachineType::Trolly, 18}};
    for (auto [type, x] : spots)
        tools.push_back(buildImplement(scene, type, {x, 0.15f, -25.2f}, 0.0f, 60.0f)->object());

    // Each point shares the x of a machine, 0 for the tractor and -32 for the harvester, so
    // driving straight on through the field leads to it.
    storagePoint(scene, "SupplyPoint", {0, 0, 50}, true);
    storagePoint(scene, "GrainStore", {-32, 0, 50}, false);

    // Camera: the chase camera on the tractor; rain falls around the camera while it is on.
    eng::Object* cam = scene.createObject("Main Camera");
    cam->tag = "MainCamera";
    // Starts 12 behind the tractor's z of -22, which equals the chase distance set below.
    cam->transform.setPosition({0, 6, -34});
    auto* camera = cam->addComponent<eng::Camera>();
    // The ground is 400 square, about 566 from corner to corner, so 600 keeps all of it inside the
    // view range.
    camera->farClipPlane = 600.0f;
    auto* chase = cam->addComponent<eng::VehicleCamera>();
    chase->target = eng::ObjRef(tractor->object());
    chase->distance = 12.0f;
    chase->height = 6.0f;
    chase->lookAtHeight = 1.5f;
    eng::Object* rain = buildRain(cam);
    rain->setActive(false);

    // The level manager lists the detached implements, where a dropped one is put down. The
    // vehicles stay out of its lists: it would park them as a level's trains.
    scene.createObject("Level_Manager")->addComponent<Level_Manager>()->playerTools = tools;

    auto* keys = scene.createObject("FarmYard")->addComponent<FarmYardKeys>();
    keys->chase = eng::Ref<eng::VehicleCamera>(chase);
    keys->rain = rain;
    // The tractor must come first to match driven's starting value of 0, the chase target and the
    // read-out below.
    keys->vehicles = {eng::ObjRef(tractor->object()), eng::ObjRef(harvester->object())};
    keys->progress = eng::Ref<eng::Text>(progress);
    keys->hud = eng::Ref<vHUDController>(hud.hud);
    if (auto* readout = hud.root->getComponentInChildren<TruckSpeedText>(true)) {
        readout->vehicle = tractor->object()->getComponent<eng::VehicleController>();
        keys->speed = eng::Ref<TruckSpeedText>(readout);
    }
    keys->fields = {eng::Ref<Field_Manager>(wheat), eng::Ref<Field_Manager>(corn)};
    keys->object()->addComponent<TakeScreenshot>();
}

} // namespace content
