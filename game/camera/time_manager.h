#pragma once
// Slow motion and its recovery, at once or as a ramp in real time.
#include "engine/core/object.h"

class TimeManager : public eng::Behaviour<TimeManager> {
public:
    float slowdownFactor = 0.05f; ///< time scale during slow motion
    float slowdownLength = 2.0f;  ///< real seconds the ramp takes from time scale 0 to 1
    bool canRevert = true;        ///< recovery allowed
    bool speedyRecovery = false;  ///< recover in one frame instead of ramping

    void update() override;

    /// Slows time; with `_revert` it springs back next frame, else it holds until ResetTime.
    void DoSlowmotion(bool _revert);
    /// Lets the gradual recovery run.
    void ResetTime();
    /// Normal time at once.
    void NormaliseTime();

    static void describe(eng::Ops<TimeManager>& ops);
};
