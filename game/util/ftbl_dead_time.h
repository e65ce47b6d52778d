#pragma once
// Destroys its object `deadTime` seconds after it is created.
#include "engine/core/object.h"

class FTBL_DeadTime : public eng::Behaviour<FTBL_DeadTime> {
public:
    /// Seconds of scaled time the object lives.
    float deadTime = 0.0f;

    void awake() override { eng::destroy(object(), deadTime); }

    static void describe(eng::Ops<FTBL_DeadTime>& ops) { ops.field("deadTime", &FTBL_DeadTime::deadTime, {0, 1e6}); }
};
