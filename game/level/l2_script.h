#pragma once
// A train mission of five route points (activities 0..4) and the station stop (5).
#include "game/level/mission_script.h"

class L2_Script : public eng::Behaviour<L2_Script, MissionScript> {
public:
    void start() override;
    /// How many of Objectives_Text the chain shows (the highest message index + 1).
    static int messageCount() { return 6; }
    int stepCount() const override { return 6; }
    /// What each activity of this shape must be, by index.
    static std::vector<ActivityKind> activityKinds();

protected:
    Step step(int k) const override;
    void runStep(int k) override;
};
