#include "game/level/touch_control.h"

#include "engine/input/input.h"
#include "engine/ui/widgets.h"

void TouchControl::describe(eng::Ops<TouchControl>& ops) {
    ops.field("axis", &TouchControl::axis);
    ops.field("value", &TouchControl::value, {-1, 1});
    ops.field("button", &TouchControl::button);
}

void TouchControl::hold(bool on) {
    // Several controls share an axis: each writes it only while held, and once on release.
    if (!on && !held_) return;
    held_ = on;
    if (!axis.empty()) eng::Input::setTouchAxis(axis, on ? value : 0.0f);
    if (!button.empty()) eng::Input::setTouchButton(button, on);
}

void TouchControl::update() {
    auto* s = object()->getComponent<eng::Selectable>();
    hold(s && s->isPressed());
}

void TouchControl::onDisable() { hold(false); }
