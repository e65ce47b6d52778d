#pragma once
// What the five mission scripts share: the fields a level fills, the start of a train or truck
// mission, and the poll that advances one step of the chain per frame while the game runs.
// Each script (L1_Script .. L5_Script) gives its chain as a table of steps and runs each step's
// actions; `activityKinds()` is the shape a level's activities must have for it.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <string>
#include <vector>

class Level_Manager;
namespace eng {
class WaypointContainer;
}

/// What a chain reads from an activity, and so what the activity must carry.
enum class ActivityKind {
    Marker,      ///< a spawn marker: only its position and rotation are read
    Destination, ///< any objective trigger (DetectTrigger family)
    RoutePoint,  ///< a train route point (TrainCheckSetter)
    StationStop, ///< the train's station stop (DetectTriggerTagSpeed)
};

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

    void update() override;

    /// How many steps the chain has (Objectives gets at least this many flags).
    virtual int stepCount() const = 0;


    /// The step being waited for (the first not done), or -1 once the chain is through.
    int currentStep() const;
    /// The activity whose trigger the current step reads, and what it is; null when none.
    eng::Object* currentActivity(ActivityKind* kind = nullptr) const;

protected:
    struct Step {
        int activity;
        ActivityKind kind;
    };
    virtual Step step(int k) const = 0;
    virtual void runStep(int k) = 0;

    // Scene starts of the two kinds of mission.
    void startTrainMission();
    void startTruckMission();

    // Step actions.
    void switchOn(int activity);
    void message(int n);
    void award();           ///< 100 coins
    void complete();        ///< the last step: coins, the log line and the level's completion, once
    void moveToTruck(int spawnActivity);
    /// A train route point k of the chain's first part: the next one on, the coins at the
    /// first, message k + 1.
    void routePointPassed(int k);

private:
    bool triggerDone(const Step& s) const;
};
