/*
 * Builds the scene in two stages: the constructor makes the HUD, the level manager and one shared
 * set of looks, then a test adds fields, machines and working volumes and calls frames() to let
 * their components start. Values that steer start-up have to be written before that first frame.
 * The returned pointers are borrowed from the scene, so they are good while the FarmWorld and its
 * objects live.
 */
#pragma once
// A small farm for the farming tests: a HUD with the fill slider and machine indicators, a
// level manager listing the detached implements, fields of patches, and a tractor.
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/farming/crop_entity.h"
#include "game/farming/farming_machinery.h"
#include "game/farming/farming_machinery_part.h"
#include "game/farming/farming_trigger.h"
#include "game/farming/field_manager.h"
#include "game/farming/fill_percentage.h"
#include "game/hud/hud_controller.h"
#include "game/level/level_manager.h"

#include <memory>
#include <string>

namespace farm_test {

struct FarmWorld {
    eng::Engine engine;
    vHUDController* hud = nullptr;
    eng::Slider* hudFill = nullptr;
    Level_Manager* levelManager = nullptr;
    // Shared by the fields made here, so a change to one look reaches them together.
    std::shared_ptr<Field_Properties> looks = std::make_shared<Field_Properties>();

    FarmWorld() {
        // Input is static and could carry a button over from the test before; the destructor
        // clears it again.
        eng::Input::reset();
        engine.sceneManager().registerScene("Farm", 0, nullptr);
        engine.loadSceneNow("Farm");
        eng::Object* h = eng::createObject("HUD");
        hud = h->addComponent<vHUDController>();
        eng::Object* bar = eng::createObject("Fill", h);
        hudFill = bar->addComponent<eng::Slider>();
        hudFill->maxValue = 100.0f;
        hud->fillPercentage = hudFill;
        hud->machineReady = eng::createObject("Ready", h);
        hud->machineMounted = eng::createObject("Mounted", h);
        levelManager = eng::createObject("Level_Manager")->addComponent<Level_Manager>();
        // One material and one decoration template per status, named after it.
        auto look = [&](CropProperty& p, const char* name) {
            p._material = eng::Material::create(name);
            // The name is what the tests compare: the look riped gives a template called
            // ripedDeco.
            eng::Object* t = eng::createObject(std::string(name) + "Deco");
            // The template stays hidden; the copies placed on patches are what show.
            t->setActive(false);
            p._object = t;
        };
        look(looks->clearedLand, "cleared");
        look(looks->plowedLand, "plowed");
        look(looks->seededLand, "seeded");
        look(looks->wateredLand, "watered");
        look(looks->sprayedLand, "sprayed");
        look(looks->ripedLand, "riped");
        look(looks->cultivatedLand, "cultivated");
    }
    ~FarmWorld() { eng::Input::reset(); }

    /// A field of `patches` patches plus `border` plain children.
    Field_Manager* field(FarmType type, CropStatus status, int patches, int border = 0) {
        eng::Object* f = eng::createObject("Field");
        auto* fm = f->addComponent<Field_Manager>();
        // Type, status and looks are set before a frame runs, because patches take their look from
        // them at start-up.
        fm->farmType = type;
        fm->cropStatus = status;
        fm->fieldProperties = looks;
        // Patches are added before the posts so that child index i is patch i.
        for (int i = 0; i < patches; ++i) {
            eng::Object* p = eng::createMeshObject("Patch" + std::to_string(i), eng::meshes::box({4, 0.1f, 4}),
                                                   looks->clearedLand._material, f);
            // Boxes 4 wide at a spacing of 4 touch edge to edge: patch 2 has its centre at x = 8.
            p->transform.setPosition({float(i) * 4.0f, 0, 0});
            p->addComponent<eng::BoxCollider>(glm::vec3(4, 0.1f, 4), glm::vec3(0.0f), true);
            p->addComponent<Crop_Entity>();
        }
        for (int i = 0; i < border; ++i) eng::createObject("Post", f);
        return fm;
    }
    // Valid for i below the number of patches; a higher index reaches a plain post without a
    // Crop_Entity, or no child at all.
    static Crop_Entity* patch(Field_Manager* f, int i) { return f->object()->child(size_t(i))->getComponent<Crop_Entity>(); }

    /// A machine of `type` driven by the player, with a tank at `level`.
    FarmingMachinery* machine(MachineType type, float level = 50.0f, const char* tag = "Tractor") {
        eng::Object* m = eng::createObject(std::string("Machine") + tag);
        m->tag = tag;
        m->addComponent<eng::VehicleController>();
        auto* fill = m->addComponent<Fill_Percentage>();
        fill->_fillPercentage = level;
        // Level and mark start equal, so no filling is pending when the first frame runs.
        fill->nextMark = level;
        auto* fmach = m->addComponent<FarmingMachinery>();
        fmach->_machineType = type;
        fmach->InteractingObject = eng::createObject("Header", m);
        fmach->InteractingObject->setActive(false);
        for (MachineType t : {MachineType::Watering_Machine, MachineType::Spraying_Machine, MachineType::Plowing_Machine,
                              MachineType::Plaining_Machine, MachineType::Seeding_Machine, MachineType::Trolly}) {
            // equipmentFor must have an entry for each type in this list, as the result is used
            // directly.
            MachineryEquipment* e = fmach->equipmentFor(t);
            e->MainObject = eng::createObject("Implement" + std::to_string(int(t)), m);
            e->MainObject->transform.setLocalPosition({0, 0, -4});
            e->InteractingObject = eng::createObject("Working", e->MainObject.get());
            // Hiding the main object hides its Working child with it, so the machine starts with
            // no implement showing.
            e->MainObject->setActive(false);
        }
        return fmach;
    }
    /// The working volume of a machine.
    FarmingTrigger* workingVolume(FarmingMachinery* m, bool adder = true, float factor = 0.5f) {
        // It gets no collider here: tests call onTriggerEnter themselves with the patch they want
        // touched.
        eng::Object* v = eng::createObject("WorkingVolume", m->object());
        auto* t = v->addComponent<FarmingTrigger>();
        // True with a positive factor makes a collector; tests make a spender with false and a
        // negative factor.
        t->Adder = adder;
        t->_changingFactor = factor;
        t->particle = eng::createObject("Dust", v);
        t->particle->setActive(false);
        return t;
    }

    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    /// One frame with "Mount" pressed, then one with it released.
    void pressMount() {
        // The release needs a frame of its own, or a second call would look like one long press.
        eng::Input::setButtonOverride("Mount", true);
        frames(1);
        eng::Input::setButtonOverride("Mount", false);
        frames(1);
    }
};

} // namespace farm_test
