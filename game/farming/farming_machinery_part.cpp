#include "game/farming/farming_machinery_part.h"

#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/farming/farming_machinery.h"
#include "game/level/level_manager.h"

void FarmingMachineryPart::onTriggerEnter(eng::Collider& other) {
    if (!other.compareTag("Tractor") || !object()->activeInHierarchy()) return;
    inTrigger = true;
    enterTransfrom = other.object();
}

void FarmingMachineryPart::onTriggerExit(eng::Collider& other) {
    if (!other.compareTag("Tractor")) return;
    inTrigger = false;
    enterTransfrom.reset();
}

// Mounting deactivates this object, so the flag is cleared here. When the tool is put down later,
// the same Mount release cannot take it straight back on without a new trigger entry.
void FarmingMachineryPart::onDisable() { inTrigger = false; }

void FarmingMachineryPart::lateUpdate() {
    eng::Object* tractor = enterTransfrom.get();
    if (!inTrigger || !tractor || !eng::Input::getButtonUp(eng::buttons::Mount)) return;
    // Only the tractor being driven takes it on, and only with nothing on its hitch (one it
    // carried was put down earlier in this frame): a tractor that did not mount it would
    // leave it switched off, gone for good.
    const auto* vc = tractor->getComponent<eng::VehicleController>();
    const auto* machine = tractor->getComponent<FarmingMachinery>();
    if (!vc || !vc->canControl || (machine && machine->isMounted)) return;
    if (Level_Manager* lm = Level_Manager::instance()) lm->FadeOut();
    tractor->transform.setRotation(transform().rotation());
    object()->setActive(false);
    tractor->sendMessage("SwitchMachines", int(_machineryPart), true);
    if (eng::Slider* s = localSlider.get()) tractor->sendMessage("SetMainFill", s->value(), true);
}

void FarmingMachineryPart::SetSliderValue(float percentage) {
    if (eng::Slider* s = localSlider.get()) s->setValue(percentage);
}

void FarmingMachineryPart::EnableParticle() {
    eng::log("Enabled Particle");
    if (eng::Object* p = _particle.get()) p->setActive(true);
}

void FarmingMachineryPart::describe(eng::Ops<FarmingMachineryPart>& ops) {
    ops.op("SetSliderValue", &FarmingMachineryPart::SetSliderValue);
    ops.op("EnableParticle", &FarmingMachineryPart::EnableParticle);
    ops.field("_machineryPart", &FarmingMachineryPart::_machineryPart, {0, 9});
}
