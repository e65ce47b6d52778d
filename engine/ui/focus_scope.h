#pragma once
// A part of the UI where keyboard and gamepad focus lives: a screen, a pop-up, a panel. Focus
// stays inside the topmost shown scope (the one drawn last) until it closes; outside every scope
// (a level's driving view) nothing has focus and the keys drive.
#include <vector>

#include "engine/core/object.h"

namespace eng {

class FocusScope : public Behaviour<FocusScope> {
public:
    /// Where focus starts when the scope comes up: the first of these that can take it, else
    /// the first element in reading order.
    std::vector<ObjRef> firstFocus;
    /// Pressed by the shoulder buttons, and by Left and Right when `arrowsStep`: a carousel's
    /// previous and next.
    ObjRef previous, next;
    bool arrowsStep = false;

    void onEnable() override;
    void onDisable() override;

private:
    friend class UiSystem;
    ObjRef remembered_; // where focus was when a scope above covered this one
};

} // namespace eng
