#pragma once
// Switches the on-screen controls between driving and a vehicle's tool controls.
#include "engine/core/object.h"

#include <vector>

class ConstructionControlsUI : public eng::Behaviour<ConstructionControlsUI> {
public:
    /// The tool controls are shown instead of the driving controls.
    bool Switched = false;
    /// One tool-control panel per vehicle; the first three take part in the swap.
    std::vector<eng::ObjRef> ConstructionControls;
    eng::ObjRef ToolsControl;
    eng::ObjRef CarControl;

    void ConstructionControls_Switch(int index);
    void DisableAll();
    void SwapControls();

    static void describe(eng::Ops<ConstructionControlsUI>& ops);
};
