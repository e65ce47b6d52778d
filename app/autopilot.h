#pragma once
// The autopilot plays the running level through the virtual input a player uses: it presses OK
// on the briefing, drives the truck along the level's roads to the current objective, drives
// the train within every announced speed limit, holds the announced turn, stops at the station
// and lets go at the result. It reads only what a player sees (the objective, the train's
// read-out and prompts), so the same level, train and seed give the same run.
#include "content/places/polyline.h"

namespace eng {
class Object;
}
class Level_Manager;
class MissionScript;
class Train;

namespace app {

class Autopilot {
public:
    /// `ignoreSpeedLimits`: drive the train flat out whatever the limit (a faulty driver).
    explicit Autopilot(bool ignoreSpeedLimits = false) : ignoreLimits_(ignoreSpeedLimits) {}

    /// Sets the virtual inputs for the coming frame.
    void beforeFrame(double dt);
    /// The level's result has been on screen for a few frames.
    bool finished() const { return resultFrames_ > 30; }

private:
    void release();
    void pressBriefingOk();
    void driveTrain(Level_Manager& lm, MissionScript* script, Train& train);
    void driveTruck(Level_Manager& lm, MissionScript* script, double dt);

    bool ignoreLimits_;
    const void* scene_ = nullptr;   // the scene the state below belongs to
    int framesInScene_ = 0;
    const eng::Object* target_ = nullptr;
    content::places::Polyline path_;
    size_t progress_ = 0;           // the path point the truck last passed
    float stuck_ = 0.0f;            // seconds without headway while trying to move
    float reversing_ = 0.0f;        // seconds of backing out still to go
    int resultFrames_ = 0;
    bool turningBack_ = false;      // backing round towards a way that lies behind
    float turnTime_ = 0.0f;
};

} // namespace app
