#pragma once
// One on-screen button of the truck's controls: while pressed it holds a virtual axis at a
// value (steering left or right, throttle, reverse) or holds a virtual button.
#include "engine/core/object.h"

#include <string>

class TouchControl : public eng::Behaviour<TouchControl> {
public:
    std::string axis;   ///< "Vertical", "Horizontal"; empty for a button
    float value = 1.0f; ///< the axis value while pressed
    std::string button; ///< "Jump" ...; empty for an axis

    void update() override;
    void onDisable() override;

    static void describe(eng::Ops<TouchControl>& ops);

private:
    void hold(bool on);
    bool held_ = false;
};
