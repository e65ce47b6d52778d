/*
 * Decides whether a collider entering the volume is a patch this machine can work now, and passes
 * the result on to the patch and the tank. onTriggerEnter makes its checks in turn, asks workFor
 * about the machine's kind and the field's stage, and ends in ChangeCondition and Fill_Storage.
 * The dust is shared through currentTime: onTriggerEnter sets it to zero and update counts it up
 * until the effect goes off.
 */
#include "game/farming/farming_trigger.h"

#include "engine/core/time.h"
#include "engine/particles/particle_emitter.h"
#include "game/farming/crop_entity.h"
#include "game/farming/farming_machinery.h"
#include "game/farming/field_manager.h"
#include "game/farming/fill_percentage.h"
#include "game/hud/hud_controller.h"

#include <cstdio>

namespace {

// `particle` matters only when `works` is true: a wheat harvester in ripe corn gives {false,
// true}, and onTriggerEnter returns before it looks at the dust.
struct Work {
    bool works;
    bool particle;
};

// Which machine works which state, and whether the pass raises dust.
Work workFor(MachineType machine, const Field_Manager& field) {
    const CropStatus s = field.cropStatus;
    switch (machine) {
    case MachineType::Harvestor_Wheat: return {field.farmType == FarmType::Wheat && s == CropStatus::Riped, true};
    case MachineType::Harvestor_Corn: return {field.farmType == FarmType::Corn && s == CropStatus::Riped, true};
    case MachineType::Watering_Machine: return {s == CropStatus::SowedSeeds, false};
    case MachineType::Spraying_Machine: return {s == CropStatus::Waterd, false};
    case MachineType::Plowing_Machine: return {s == CropStatus::Plained, true};
    case MachineType::Plaining_Machine: return {s == CropStatus::Cultivated, true};
    case MachineType::Seeding_Machine: return {s == CropStatus::Plowed, false};
    default: return {false, false};
    }
}

} // namespace

void FarmingTrigger::start() {
    if (!_parent) _parent = object()->getComponentInParent<FarmingMachinery>();
    // A collecting machine leaves spending_ empty, which makes update skip the tank check.
    if (!Adder)
        for (eng::ParticleEmitter* e : object()->getComponentsInChildren<eng::ParticleEmitter>(true))
            spending_.emplace_back(e);
}

void FarmingTrigger::update() {
    // A waterer, sprayer or seeder with nothing left in its tank lays nothing: its effect stops
    // until it is filled again.
    if (!spending_.empty()) {
        const FarmingMachinery* machine = _parent.get();
        const Fill_Percentage* fill = machine ? machine->Storage_Percentage.get() : nullptr;
        // A machine without a fill component does not count as dry, so its effects keep emitting.
        const bool dry = fill && fill->IsEmpty();
        for (const auto& r : spending_)
            if (eng::ParticleEmitter* e = r.get()) e->emitting = !dry;
    }
    currentTime += eng::Time::deltaTime();
    // With DisableTime at 1, dust started by one patch and renewed by another 0.6 seconds later
    // goes off about 1.6 seconds after the first.
    if (currentTime >= DisableTime)
        if (eng::Object* p = particle.get(); p && p->activeSelf()) p->setActive(false);
}

void FarmingTrigger::onTriggerEnter(eng::Collider& other) {
    Crop_Entity* crop = other.object()->getComponent<Crop_Entity>();
    // Stored ahead of the checks, so it follows the latest collider and becomes null when that is
    // not a patch.
    _crop = crop;
    if (!crop || !object()->activeInHierarchy()) return;
    FarmingMachinery* machine = _parent.get();
    if (!machine) return;
    // The tank blocks work in one direction only: a full harvester stops but a full seeder carries
    // on. Without a fill component there is no limit.
    if (const Fill_Percentage* fill = machine->Storage_Percentage.get()) {
        if (Adder && fill->IsComplete()) return;
        if (!Adder && fill->IsEmpty()) return;
    }
    const Field_Manager* field = crop->_fieldManager.get();
    if (!field) return;
    const Work w = workFor(machine->_machineType, *field);
    if (!w.works) return;
    if (w.particle) {
        currentTime = 0.0f;
        if (eng::Object* p = particle.get()) p->setActive(true);
    }
    crop->ChangeCondition();
    Fill_Storage();
}

void FarmingTrigger::Fill_Storage() {
    FarmingMachinery* machine = _parent.get();
    if (!machine) return;
    vHUDController* hud = vHUDController::instance();
    eng::Slider* slider = hud ? hud->fillPercentage.get() : nullptr;
    // Also sets the HUD bar to suit the machine: a seeder brings it back if hidden, while a plough
    // hides it and changes no fill.
    if (machine->hasStorage()) {
        char line[64];
        std::snprintf(line, sizeof line, "Parent Has Storage %g", double(_changingFactor));
        eng::log(line);
        if (slider && !slider->object()->activeSelf()) slider->object()->setActive(true);
        if (Fill_Percentage* fill = machine->Storage_Percentage.get()) fill->Update_Percentage(_changingFactor);
    } else if (slider && slider->object()->activeSelf()) {
        slider->object()->setActive(false);
    }
}

void FarmingTrigger::describe(eng::Ops<FarmingTrigger>& ops) {
    ops.op("Fill_Storage", &FarmingTrigger::Fill_Storage);
    ops.field("Adder", &FarmingTrigger::Adder);
    ops.field("_changingFactor", &FarmingTrigger::_changingFactor);
    ops.field("DisableTime", &FarmingTrigger::DisableTime, {0, 1e6});
}
