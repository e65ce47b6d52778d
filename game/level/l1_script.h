#pragma once
// The truck mission: from the spawn marker (activity 0) through nine destinations
// (activities 1..9), every step showing message 1; the chosen train waits parked as scenery.
#include "game/level/mission_script.h"

class L1_Script : public eng::Behaviour<L1_Script, MissionScript> {
public:
    void start() override;
    /// How many of Objectives_Text the chain shows (the highest message index + 1).
    static int messageCount() { return 2; }
    int stepCount() const override { return 9; }
    /// What each activity of this shape must be, by index.
    static std::vector<ActivityKind> activityKinds();

protected:
    Step step(int k) const override;
    void runStep(int k) override;
};
