/*
 * Turns the slider, the touch pad and the brake into virtual axes and a virtual button every
 * frame. lever_ holds the throttle the finger last chose and shown_ the value the slider last
 * displayed; they differ when keys or a gamepad drive the train. onDisable() releases the inputs
 * and clears both.
 */
#include "game/level/mobile_controls_ui.h"

#include "engine/input/input.h"
#include "engine/input/input_names.h"
#include "engine/ui/widgets.h"

#include <algorithm>

namespace {
bool held(const eng::ObjRef& o) {
    // A hidden control counts as released, whatever its Selectable says.
    eng::Object* obj = o.get();
    if (!obj || !obj->activeInHierarchy()) return false;
    auto* s = obj->getComponent<eng::Selectable>();
    return s && s->isPressed();
}
} // namespace

void MobileControlsUI::describe(eng::Ops<MobileControlsUI>& ops) {
    ops.op("DisableAllControls", &MobileControlsUI::DisableAllControls);
    ops.field("touchPadReach", &MobileControlsUI::touchPadReach, {1, 2000});
}

void MobileControlsUI::update() {
    eng::Object* s = speedSlider.get();
    eng::Slider* slider = s && s->activeInHierarchy() ? s->getComponent<eng::Slider>() : nullptr;
    // A value other than the one shown was put there by the finger.
    if (slider && slider->value() != shown_) lever_ = slider->value();
    // With the slider hidden the touch throttle is 0, but lever_ is kept and applies again when
    // the slider returns.
    eng::Input::setTouchAxis(eng::axes::Vertical, slider ? lever_ : 0.0f);
    if (slider && !held(speedSlider)) {
        shown_ = eng::Input::getAxis(eng::axes::Vertical);
        // Recorded in shown_ as well, so the next frame does not mistake this value for a finger's
        // move.
        slider->setValueWithoutNotify(shown_);
    } else if (slider) {
        shown_ = slider->value();
    }
    eng::Input::setTouchButton(eng::buttons::Jump, held(Brake));

    float steer = 0.0f;
    if (held(touchPad)) {
        const float x = eng::Input::pointerPosition().x;
        // The first frame of a press fixes the origin, so steering starts at 0 wherever the pad is
        // touched.
        if (!padHeld_) padStartX_ = x;
        padHeld_ = true;
        // With a reach of 120, a drag from x 300 to 360 steers 0.5, and 120 pixels or more gives
        // full lock.
        steer = std::clamp((x - padStartX_) / touchPadReach, -1.0f, 1.0f);
    } else {
        padHeld_ = false;
    }
    eng::Input::setTouchAxis(eng::axes::Horizontal, steer);
}

void MobileControlsUI::onDisable() {
    // Hidden controls hold nothing.
    eng::Input::setTouchAxis(eng::axes::Vertical, 0.0f);
    eng::Input::setTouchAxis(eng::axes::Horizontal, 0.0f);
    eng::Input::setTouchButton(eng::buttons::Jump, false);
    padHeld_ = false;
    lever_ = shown_ = 0.0f;
    if (eng::Object* s = speedSlider.get())
        if (auto* slider = s->getComponent<eng::Slider>()) slider->setValueWithoutNotify(0.0f);
}

void MobileControlsUI::DisableAllControls() {
    if (eng::Object* o = touchPad.get()) o->setActive(false);
    if (eng::Object* o = speedSlider.get()) o->setActive(false);
}
