#pragma once
// A longer train mission: seven route points (activities 0..6) and the station stop (7).
#include "game/level/mission_script.h"

class L3_Script : public eng::Behaviour<L3_Script, MissionScript> {
public:
    void start() override;
    /// How many of Objectives_Text the chain shows (the highest message index + 1).
    static int messageCount() { return 8; }
    int stepCount() const override { return 8; }
    /// What each activity of this shape must be, by index.
    static std::vector<ActivityKind> activityKinds();

protected:
    Step step(int k) const override;
    void runStep(int k) override;
};
