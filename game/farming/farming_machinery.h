#pragma once
// A farm machine driven through the vehicle controller: a tractor that mounts one implement at
// a time ("Mount" on a detached implement takes it on, "Mount" again while driving puts it
// down), or a combine harvester. Its kind decides which crop state it works and whether it has
// a tank; its working part is switched on and off from the HUD.
#include "engine/core/object.h"
#include "engine/vehicles/vehicle_controller.h"
#include "game/farming/machine_type.h"
#include "game/farming/machinery_equipment.h"

class Fill_Percentage;
class vHUDController;

class FarmingMachinery : public eng::Behaviour<FarmingMachinery> {
public:
    MachineType _machineType = MachineType::Tractor;
    /// The working part is switched on.
    bool isReady = false;
    bool isMounted = false;
    eng::Ref<Fill_Percentage> Storage_Percentage;
    /// A harvester's own working part.
    eng::ObjRef InteractingObject;
    MachineryEquipment PlainingMachine;
    MachineryEquipment PlowingMachine;
    MachineryEquipment SeedingMachine;
    MachineryEquipment WateringMachine;
    MachineryEquipment SprayingMachine;
    MachineryEquipment Trolly;
    eng::Ref<eng::VehicleController> _carController;
    eng::Ref<vHUDController> _hudController;

    /// False for a bare tractor and for the plough, land-clearing machine and trolley.
    bool hasStorage() const;

    void start() override;
    void update() override;

    void SwitchMachines(MachineType _mType);
    void ChangeMachineStatus();
    void Dismount_Machine();
    void SwitchSliders(bool flag);

    /// The implement this tractor carries for an implement kind; null for any other kind.
    MachineryEquipment* equipmentFor(MachineType t);

    /// How far apart detached implements stand, at least: an implement's spot (the volume a
    /// tractor backs into) is about this long.
    static constexpr float kSpotClearance = 6.0f;
    /// Moves `tool` aside until no other active one of `tools` stands within kSpotClearance.
    static void moveClear(eng::Object* tool, const std::vector<eng::ObjRef>& tools);

    static void describe(eng::Ops<FarmingMachinery>& ops);

private:
    void SwitchMachinesNumber(int t);
    vHUDController* hud();
};
