#pragma once
// The saved steering mode ("controlUsed": 0 drag, 1 tilt) put into effect. In a level,
// `SteeringMode` turns tilt steering on while it is enabled, so "Horizontal" follows the tilt
// (a gamepad's motion sensor, or the mouse across the window) whenever no key or stick steers;
// "Drag" leaves the touch pad and keys as they are. `TiltDeviceText` tells the settings screen
// which device tilts.
#include "engine/core/component.h"

#include <string>

namespace eng {
class Text;
}

class SteeringMode : public eng::Behaviour<SteeringMode> {
public:
    void onEnable() override;
    void onDisable() override;
};

class TiltDeviceText : public eng::Behaviour<TiltDeviceText> {
public:
    eng::Ref<eng::Text> text;

    /// The line shown for the device that tilts now.
    static std::string describeDevice();
    void onEnable() override;
    void update() override;

private:
    bool sensor_ = false;
};
