#pragma once
// Plays the running level as a player would, through the same virtual inputs and UI clicks: it
// starts the level from the briefing, drives the truck along the level's roads to the current
// objective, drives the train within every announced limit, signals announced turns, stops at
// the station, and lets go at the result. Everything it decides comes from the scene and the
// fixed frame step, so the same level, train and seed play the same way every time.
#include "app/road_map.h"
#include "app/train_pilot.h"
#include "app/truck_pilot.h"
#include "engine/core/object.h"

#include <glm/vec2.hpp>

#include <vector>

class Level_Changer;
namespace eng {
class Engine;
}

namespace app {

class Autopilot {
public:
    /// With `ignoreLimits` the train runs at top speed whatever the limits say.
    explicit Autopilot(bool ignoreLimits = false);

    /// Looks at the level and sets this frame's inputs; call before each frame.
    void beforeFrame(double dt);
    /// The level has shown its result for a moment and the autopilot has let go of the controls.
    bool finished() const { return resultFrames_ >= kResultFrames; }

    /// The way the truck is driving now (x, z), for tests and pictures.
    const std::vector<glm::vec2>& truckWay() const { return truck_.way(); }
    /// Adds the state dump section "autopilot": the way, the truck's place, recoveries.
    void registerStateDump(eng::Engine& engine);

private:
    static constexpr int kResultFrames = 30;

    void reset();
    void driveTruck(float dt);
    void driveTrain();
    eng::Object* currentObjective() const;
    void apply(const DriveControls& c);
    void release();

    eng::Ref<Level_Changer> level_;
    RoadMap roads_;
    bool roadsRead_ = false;
    TruckPilot truck_;
    TrainPilot train_;
    eng::ObjRef wayTarget_;      ///< the objective the truck's way leads to
    glm::vec2 wayEnd_{0.0f};
    std::vector<glm::vec2> plan_; ///< scratch for planning
    bool briefingPressed_ = false;
    int resultFrames_ = 0;
    bool holding_ = false;       ///< the autopilot holds the virtual inputs
};

} // namespace app
