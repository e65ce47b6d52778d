/*
 * Mounts and puts down implements, and keeps the fill bars and the ready flag in step with that.
 * Kinds arrive as numbers, pass a range check and reach SwitchMachines, which either puts down
 * what is carried or enables the matching equipment. Dismount_Machine goes the other way: it
 * places the detached twin from the level's playerTools at the carried body's pose and hands it
 * the fill. _machineType steers these steps, so it must be up to date before the sliders are
 * refreshed.
 */
#include "game/farming/farming_machinery.h"

#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "game/farming/fill_percentage.h"
#include "game/hud/hud_controller.h"
#include "game/level/level_manager.h"

namespace {
void showFillSlider(vHUDController* hud, bool on) {
    if (!hud) return;
    if (eng::Slider* s = hud->fillPercentage.get()) s->object()->setActive(on);
}
} // namespace

// Kinds not listed count as having a tank, which takes in None as well as the harvesters, waterer,
// sprayer and seeder. A new kind without a tank needs its own case here.
bool FarmingMachinery::hasStorage() const {
    switch (_machineType) {
    case MachineType::Tractor:
    case MachineType::Plaining_Machine:
    case MachineType::Plowing_Machine:
    case MachineType::Trolly: return false;
    default: return true;
    }
}

vHUDController* FarmingMachinery::hud() {
    if (!_hudController) _hudController = vHUDController::instance();
    return _hudController.get();
}

MachineryEquipment* FarmingMachinery::equipmentFor(MachineType t) {
    switch (t) {
    case MachineType::Watering_Machine: return &WateringMachine;
    case MachineType::Spraying_Machine: return &SprayingMachine;
    case MachineType::Plowing_Machine: return &PlowingMachine;
    case MachineType::Plaining_Machine: return &PlainingMachine;
    case MachineType::Seeding_Machine: return &SeedingMachine;
    case MachineType::Trolly: return &Trolly;
    default: return nullptr;
    }
}

void FarmingMachinery::start() {
    _carController = getComponent<eng::VehicleController>();
    Storage_Percentage = getComponent<Fill_Percentage>();
    _hudController = vHUDController::instance();
    showFillSlider(hud(), false);
    if (Fill_Percentage* f = Storage_Percentage.get()) f->ToggleSlider(hasStorage());
}

void FarmingMachinery::update() {
    eng::VehicleController* car = _carController.get();
    // Machines the player is not driving stop here; otherwise a parked one would answer the button
    // too and overwrite the driven machine's flags on the shared HUD.
    if (!car || !car->canControl) return;
    if (eng::Input::getButtonUp(eng::buttons::Mount) && isMounted) Dismount_Machine();
    if (vHUDController* h = hud()) {
        h->MachineReady(isReady);
        h->MachineMounted(isMounted);
    }
}

void FarmingMachinery::SwitchMachines(MachineType _mType) {
    // A call while mounted only puts down and drops the requested kind: asking for the seeder with
    // the plough on leaves a bare tractor, and a second call mounts the seeder.
    if (isMounted) {
        Dismount_Machine();
        return;
    }
    if (_mType != MachineType::None) _machineType = _mType;
    if (MachineryEquipment* e = isImplement(_mType) ? equipmentFor(_mType) : nullptr) e->Enable();
    // A freshly mounted implement's working part is off, and the HUD says so.
    isReady = false;
    isMounted = true;
    SwitchSliders(true);
}

void FarmingMachinery::ChangeMachineStatus() {
    const bool next = !isReady;
    isReady = next;
    switch (_machineType) {
    case MachineType::Harvestor_Wheat:
    case MachineType::Harvestor_Corn:
        if (eng::Object* part = InteractingObject.get()) part->setActive(next);
        break;
    case MachineType::Watering_Machine:
    case MachineType::Spraying_Machine:
    case MachineType::Plowing_Machine:
    case MachineType::Plaining_Machine:
    // The equipment has the last word: isReady takes what ToggleInteractingObject returns, not the
    // requested value. equipmentFor has an entry for these five kinds, so the pointer is not null.
    case MachineType::Seeding_Machine: isReady = equipmentFor(_machineType)->ToggleInteractingObject(next); break;
    default: isReady = false; break;
    }
}

void FarmingMachinery::Dismount_Machine() {
    for (MachineryEquipment* e : {&PlainingMachine, &PlowingMachine, &SeedingMachine, &WateringMachine,
                                  &SprayingMachine, &Trolly})
        e->Disable();
    // Saved before the reset below, because the body lookup and the playerTools index both need
    // the kind that was carried.
    const MachineType carried = _machineType;
    eng::Object* body = isImplement(carried) ? equipmentFor(carried)->MainObject.get() : nullptr;
    if (isImplement(carried)) _machineType = MachineType::Tractor;
    if (body) {
        // The scene lists the detached implements by kind; a short list leaves the implement
        // where it is instead of reading past the end.
        const size_t index = size_t(int(carried) - int(MachineType::Watering_Machine));
        Level_Manager* lm = Level_Manager::instance();
        eng::Object* tool = lm && index < lm->playerTools.size() ? lm->playerTools[index].get() : nullptr;
        if (tool) {
            tool->transform.setPositionAndRotation(body->transform.position(), body->transform.rotation());
            moveClear(tool, lm->playerTools);
            tool->setActive(true);
            const Fill_Percentage* f = Storage_Percentage.get();
            // Received by SetSliderValue in FarmingMachineryPart, whose bar holds the level until
            // the next mount sends it back to the tractor.
            tool->sendMessage("SetSliderValue", f ? f->_fillPercentage : 0.0f, false);
        }
    }
    isMounted = false;
    isReady = false; // its working part went down with it
    // Comes after the kind is reset: a tractor that put down a waterer now has no storage, so both
    // bars go off.
    SwitchSliders(false);
    if (hasStorage())
        if (Fill_Percentage* f = Storage_Percentage.get()) f->ToggleSlider(true);
}

void FarmingMachinery::moveClear(eng::Object* tool, const std::vector<eng::ObjRef>& tools) {
    // Put down inside another implement's spot, it would be mounted with that one, or in its
    // place; it goes aside along its own right until it stands clear of every other.
    const auto crowded = [&] {
        for (const eng::ObjRef& r : tools) {
            const eng::Object* other = r.get();
            if (!other || other == tool || !other->activeSelf()) continue;
            glm::vec3 d = other->transform.position() - tool->transform.position();
            d.y = 0.0f;
            if (glm::length(d) < kSpotClearance) return true;
        }
        return false;
    };
    const glm::vec3 aside = tool->transform.right() * kSpotClearance;
    // Distance is measured on the ground plane. With one neighbour 4 units to the right, the first
    // shift of 6 leaves a gap of 2, still crowded, and the second leaves 8, which ends the loop.
    // The counter caps the search at tools.size() + 1 shifts.
    for (size_t i = 0; i <= tools.size() && crowded(); ++i)
        tool->transform.setPosition(tool->transform.position() + aside);
}

// The flag picks which bar may show, so the two are not on together: a waterer gets the HUD bar
// for true and its own for false, a plough gets neither.
void FarmingMachinery::SwitchSliders(bool flag) {
    showFillSlider(hud(), flag && hasStorage());
    if (Fill_Percentage* f = Storage_Percentage.get()) f->ToggleSlider(hasStorage() && !flag);
}

void FarmingMachinery::SwitchMachinesNumber(int t) {
    // Checked before the cast, since the number comes from outside the class; one out of range is
    // ignored.
    if (t >= int(MachineType::Harvestor_Wheat) && t <= int(MachineType::None)) SwitchMachines(MachineType(t));
}

void FarmingMachinery::describe(eng::Ops<FarmingMachinery>& ops) {
    ops.op("SwitchMachines", &FarmingMachinery::SwitchMachinesNumber);
    ops.op("ChangeMachineStatus", &FarmingMachinery::ChangeMachineStatus);
    ops.op("Dismount_Machine", &FarmingMachinery::Dismount_Machine);
    ops.op("SwitchSliders", &FarmingMachinery::SwitchSliders);
    ops.field("_machineType", &FarmingMachinery::_machineType, {0, 9});
    ops.field("isReady", &FarmingMachinery::isReady);
    ops.field("isMounted", &FarmingMachinery::isMounted);
}
