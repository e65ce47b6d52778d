#pragma once
// Plays the running level as a player would, through the same virtual inputs and UI clicks: it
// starts the level from the briefing, drives the truck along the level's roads to the current
// objective, drives the train within every announced limit, signals announced turns, stops at
// the station, and lets go at the result. Everything it decides comes from the scene and the
// fixed frame step, so the same level, train and seed play the same way every time.
#include "app/train_pilot.h"
#include "app/truck_pilot.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/level/mission_script.h"

#include <glm/vec2.hpp>

#include <vector>

class Level_Manager;
class Train;
namespace eng {
class Engine;
}

namespace app {

class Autopilot {
public:
    /// `ignoreSpeedLimits`: drive the train flat out whatever the limit (a faulty driver).
    explicit Autopilot(bool ignoreSpeedLimits = false);

    /// Looks at the level and sets the virtual inputs for the coming frame.
    void beforeFrame(double dt);
    /// The level's result has been on screen for a few frames and the controls are let go.
    bool finished() const { return resultFrames_ > 30 || unplayable_; }
    /// The running level could not be loaded (its files have problems): there is nothing to play.
    bool unplayable() const { return unplayable_; }

    /// Adds the state dump section "autopilot": the truck's way and place, its recoveries.
    void registerStateDump(eng::Engine& engine);

private:
    void reset();
    void pressBriefingOk();
    void driveTruck(Level_Manager& lm, MissionScript* script, float dt);
    void driveTrain(MissionScript* script, const Train& train);
    void apply(const DriveControls& c);
    void release();

    const void* scene_ = nullptr; ///< the scene the state below belongs to
    eng::Ref<MissionScript> script_; ///< the level's script, made with its scene
    int framesInScene_ = 0;
    TruckPilot truck_;
    TrainPilot train_;
    const eng::Object* wayTarget_ = nullptr; ///< the objective the truck's way leads to
    static constexpr std::size_t kWayRoom = 2048;
    std::vector<glm::vec2> way_;             ///< scratch for planning
    std::vector<glm::vec3> road_;            ///< the way along the roads, scratch too
    int resultFrames_ = 0;
    bool unplayable_ = false;
};

} // namespace app
