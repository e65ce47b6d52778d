#pragma once
// Train then truck: seven route points and the station stop (activities 0..7); then the
// player moves to the truck at its spawn marker (8) and drives to two destinations (9, 10).
#include "game/level/mission_script.h"

class L4_Script : public eng::Behaviour<L4_Script, MissionScript> {
public:
    void start() override;
    /// How many of Objectives_Text the chain shows (the highest message index + 1).
    static int messageCount() { return 10; }
    int stepCount() const override { return 10; }
    /// What each activity of this shape must be, by index.
    static std::vector<ActivityKind> activityKinds();

protected:
    Step step(int k) const override;
    void runStep(int k) override;
};
