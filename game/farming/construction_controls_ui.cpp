/*
 * Shows and hides the on-screen control panels. SwapControls toggles between the driving controls
 * and the tool panel of whichever of the first three player vehicles is being driven, and Switched
 * remembers which side is showing. The other two methods set the panels directly and leave that
 * flag alone.
 */
#include "game/farming/construction_controls_ui.h"

#include "engine/vehicles/vehicle_controller.h"
#include "game/level/level_manager.h"

namespace {
void setActive(const eng::ObjRef& r, bool on) {
    if (eng::Object* o = r.get()) o->setActive(on);
}
} // namespace

// An index outside the list, such as -1, hides every panel.
void ConstructionControlsUI::ConstructionControls_Switch(int index) {
    for (size_t i = 0; i < ConstructionControls.size(); ++i) setActive(ConstructionControls[i], int(i) == index);
}

void ConstructionControlsUI::DisableAll() {
    for (const auto& p : ConstructionControls) setActive(p, false);
}

void ConstructionControlsUI::SwapControls() {
    // Both lists are read within their bounds: a scene with fewer panels or trains swaps among
    // those it has.
    if (Switched) {
        // Turning off all three means the way back need not know which vehicle's panel was opened,
        // even if the player has changed vehicles since.
        for (size_t i = 0; i < 3 && i < ConstructionControls.size(); ++i) setActive(ConstructionControls[i], false);
        setActive(CarControl, true);
        setActive(ToolsControl, false);
        Switched = false;
        return;
    }
    Level_Manager* lm = Level_Manager::instance();
    if (!lm) return;
    for (size_t i = 0; i < 3 && i < lm->playerTrains.size(); ++i) {
        eng::Object* vehicle = lm->playerTrains[i].get();
        // An empty slot or a vehicle without a controller counts as not driven.
        const auto* car = vehicle ? vehicle->getComponent<eng::VehicleController>() : nullptr;
        const bool driven = car && car->canControl;
        eng::log("Vehicle " + std::to_string(i) + (driven ? " is" : " is not") + " under player control");
        if (!driven) continue;
        if (i < ConstructionControls.size()) setActive(ConstructionControls[i], true);
        setActive(CarControl, false);
        setActive(ToolsControl, true);
        Switched = true;
        // The first driven vehicle wins; if none is driven, the panels and Switched stay as they
        // were.
        return;
    }
}

void ConstructionControlsUI::describe(eng::Ops<ConstructionControlsUI>& ops) {
    ops.op("ConstructionControls_Switch", &ConstructionControlsUI::ConstructionControls_Switch);
    ops.op("DisableAll", &ConstructionControlsUI::DisableAll);
    ops.op("SwapControls", &ConstructionControlsUI::SwapControls);
    ops.field("Switched", &ConstructionControlsUI::Switched);
}
