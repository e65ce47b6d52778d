#pragma once
// The one mission script: it runs a mission shape (game/level/mission_shape.h) over the fields a
// level fills. It starts the train or truck mission, then polls one step of the chain per frame
// while the game runs and, once the step's activity is done, runs the step's actions in order.
// L1_Script .. L5_Script are the shapes of those names, as presets.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/level/mission_shape.h"

#include <string>
#include <vector>

class Level_Manager;
namespace eng {
class WaypointContainer;
}

const char* activityKindName(ActivityKind k);
/// "" when `o` carries what `k` needs, else what it lacks.
std::string checkActivity(ActivityKind k, const eng::Object* o);

class MissionScript : public eng::Component {
public:
    eng::Ref<Level_Manager> parent;
    eng::Ref<eng::WaypointContainer> _path;  ///< the train's route (train missions)
    bool levelComplete = false;
    std::vector<eng::ObjRef> DummyTrain;     ///< parked trains by train index (truck missions)
    std::vector<bool> Objectives;            ///< one done-flag per step
    std::vector<eng::ObjRef> Activities;     ///< in chain order
    std::vector<std::string> Objectives_Text;
    int _score = 0;
    /// The shape run; a preset left without one takes the shape of its name when it starts.
    MissionShape shape;

    void start() override;
    void update() override;

    /// How many steps the chain has (Objectives gets at least this many flags).
    int stepCount() const { return int(shape.steps.size()); }

    /// The step being waited for (the first not done), or -1 once the chain is through.
    int currentStep() const;
    /// The activity whose trigger the current step reads, and what it is; null when none.
    eng::Object* currentActivity(ActivityKind* kind = nullptr) const;

protected:
    /// The preset's shape name (L1_Script: "L1").
    const char* presetShape = "";

private:
    // Scene starts of the two kinds of mission.
    void startTrainMission();
    void startTruckMission();

    void run(const ShapeAction& a);
    void switchOn(int activity);
    void message(int n);
    void award(int coins);
    void complete(int score); ///< the log line and the level's completion, once
    void moveToTruck(int spawnActivity);
    bool triggerDone(const ShapeStep& s) const;
};

/// The mission script of a shape without a preset of its own.
class ShapeScript : public eng::Behaviour<ShapeScript, MissionScript> {};
