#pragma once
// One implement as a tractor carries it: its body and its working part.
#include "engine/core/object.h"

struct MachineryEquipment {
    eng::ObjRef MainObject;
    eng::ObjRef InteractingObject;

    /// Body shown, working part off.
    void Enable();
    /// Both off.
    void Disable();
    /// Switches the working part as asked while the body is in the scene; returns whether it is on.
    bool ToggleInteractingObject(bool _isReady);
};
