#pragma once
// A detached implement lying in the scene. A tractor that stands in its trigger volume takes it
// on when "Mount" is released: the screen fades, the tractor turns to the implement's heading,
// the implement leaves the scene and the tractor mounts its kind, taking over its tank level.
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/ui/widgets.h"
#include "game/farming/machine_type.h"

class FarmingMachineryPart : public eng::Behaviour<FarmingMachineryPart> {
public:
    MachineType _machineryPart = MachineType::Plowing_Machine;
    /// A tractor is in the trigger volume.
    bool inTrigger = false;
    /// The tractor's object that entered; cleared when it leaves.
    eng::ObjRef enterTransfrom;
    eng::ObjRef _particle;
    /// The implement's own fill bar, carrying its tank level while detached.
    eng::Ref<eng::Slider> localSlider;

    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;
    void onDisable() override;
    void lateUpdate() override;

    void SetSliderValue(float percentage);
    void EnableParticle();

    static void describe(eng::Ops<FarmingMachineryPart>& ops);
};
