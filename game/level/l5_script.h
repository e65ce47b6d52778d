#pragma once
// Train then truck: five route points and the station stop (activities 0..5); then the
// player moves to the truck at its spawn marker (6) and makes three deliveries (7..9).
#include "game/level/mission_script.h"

class L5_Script : public eng::Behaviour<L5_Script, MissionScript> {
public:
    void start() override;
    /// How many of Objectives_Text the chain shows (the highest message index + 1).
    static int messageCount() { return 9; }
    int stepCount() const override { return 9; }
    /// What each activity of this shape must be, by index.
    static std::vector<ActivityKind> activityKinds();

protected:
    Step step(int k) const override;
    void runStep(int k) override;
};
