#include "game/farming/fill_percentage.h"

#include "game/farming/farming_machinery.h"
#include "game/hud/hud_controller.h"

#include <algorithm>
#include <cmath>

bool Fill_Percentage::IsComplete() const { return std::nearbyint(_fillPercentage) >= 100.0f; }
bool Fill_Percentage::IsEmpty() const { return std::floor(_fillPercentage) <= 0.0f; }

void Fill_Percentage::start() {
    _farmMachinery = getComponent<FarmingMachinery>();
    _vehicle = getComponent<eng::VehicleController>();
    if (eng::Slider* s = localSlider.get()) s->setValue(_fillPercentage);
}

bool Fill_Percentage::canFill() const {
    const FarmingMachinery* m = _farmMachinery.get();
    const eng::VehicleController* v = _vehicle.get();
    return m && m->hasStorage() && v && v->canControl;
}

void Fill_Percentage::showLevel() {
    if (vHUDController* hud = vHUDController::instance())
        if (eng::Slider* s = hud->fillPercentage.get()) s->setValue(_fillPercentage);
    if (eng::Slider* s = localSlider.get()) s->setValue(_fillPercentage);
}

void Fill_Percentage::step() {
    if (std::fabs(_fillPercentage - nextMark) < 0.1f) {
        _fillPercentage = nextMark;
        return;
    }
    float next = _fillPercentage + incrementStepMultiplier * 0.1f;
    // A large factor (the storage points send 2) would carry the level past its mark and on to
    // 0 or 100 once the requests stop; the step stops at the mark instead.
    const bool up = _fillPercentage < nextMark && incrementStepMultiplier > 0.0f;
    const bool down = _fillPercentage > nextMark && incrementStepMultiplier < 0.0f;
    if ((up && next > nextMark) || (down && next < nextMark)) next = nextMark;
    _fillPercentage = std::clamp(next, 0.0f, 100.0f);
    showLevel();
}

void Fill_Percentage::update() {
    if (canFill()) step();
}

void Fill_Percentage::Update_Percentage(float fill) {
    incrementStepMultiplier = fill;
    nextMark = _fillPercentage + fill * 0.25f;
}

void Fill_Percentage::SetMainFill(float fill) {
    _fillPercentage = fill;
    // The mark comes along: a mark left from before would otherwise pull the new level towards
    // it (or push it to 0 or 100), filling or emptying a tank with nothing feeding it.
    nextMark = fill;
    showLevel();
}

void Fill_Percentage::ToggleSlider(bool toggle) {
    eng::Slider* s = localSlider.get();
    if (!s) return;
    s->setValue(_fillPercentage);
    if (eng::Canvas* c = sliderCanvas.get()) c->object()->setActive(toggle);
}

eng::Co Fill_Percentage::UpdateFill() {
    running_ = true;
    while (std::fabs(_fillPercentage - nextMark) >= 0.1f) {
        if (canFill()) {
            const float before = _fillPercentage;
            step();
            if (_fillPercentage == before) break; // held at 0 or 100 on the far side of the mark
        }
        co_await eng::nextFrame();
    }
    running_ = false;
}

void Fill_Percentage::describe(eng::Ops<Fill_Percentage>& ops) {
    ops.op("Update_Percentage", &Fill_Percentage::Update_Percentage);
    ops.op("SetMainFill", &Fill_Percentage::SetMainFill);
    ops.op("ToggleSlider", &Fill_Percentage::ToggleSlider);
    ops.co("UpdateFill", &Fill_Percentage::UpdateFill);
    ops.field("_fillPercentage", &Fill_Percentage::_fillPercentage, {0, 100});
    ops.field("incrementStepMultiplier", &Fill_Percentage::incrementStepMultiplier);
    ops.field("nextMark", &Fill_Percentage::nextMark, {0, 100});
}
