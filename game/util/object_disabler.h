#pragma once
// Switches its object off after `time` seconds of running game time (a pause does not count).
#include "engine/core/object.h"

class ObjectDisabler : public eng::Behaviour<ObjectDisabler> {
public:
    /// Seconds before the object goes inactive.
    float time = 2.0f;
    /// Seconds counted since it was last enabled.
    float _time = 0.0f;

    void onEnable() override { _time = 0.0f; }
    void update() override;

    static void describe(eng::Ops<ObjectDisabler>& ops) { ops.field("time", &ObjectDisabler::time, {0, 1e6}); }
};
