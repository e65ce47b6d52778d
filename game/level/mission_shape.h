#pragma once
// Mission shapes: what a level's chain of activities looks like and what happens at each step,
// read from the shapes file beside the level catalogue and run by the one mission script. The
// shape check of a level's files and the autopilot read the same table.
#include <string>
#include <string_view>
#include <vector>

/// What a chain reads from an activity, and so what the activity must carry.
enum class ActivityKind {
    Marker,      ///< a spawn marker: only its position and rotation are read
    Destination, ///< any objective trigger (DetectTrigger family)
    RoutePoint,  ///< a train route point (TrainCheckSetter)
    StationStop, ///< the train's station stop (DetectTriggerTagSpeed)
};

/// One thing a step does once its activity is done, in the order the shape lists them.
struct ShapeAction {
    enum class Do {
        SwitchOn, ///< switch on activity `value`
        Message,  ///< show message `value` on the HUD
        Coins,    ///< add `value` coins to the player's score
        ToTruck,  ///< the player leaves the train for the truck, placed at activity `value`
        End,      ///< the level is complete with the mission score `value`
    };
    Do what;
    int value = 0;
};

struct ShapeStep {
    int activity = 0; ///< whose `done` the step waits for
    std::vector<ShapeAction> then;
};

struct MissionShape {
    std::string name;                     ///< "L1".."L5"
    bool train = false;                   ///< starts on the train (else in the truck at activity 0)
    std::vector<ActivityKind> activities; ///< what each activity of a level must be, by index
    int messages = 0;                     ///< how many messages a level must give
    std::vector<ShapeStep> steps;

    ActivityKind kindOf(int activity) const {
        return activity >= 0 && size_t(activity) < activities.size() ? activities[size_t(activity)]
                                                                      : ActivityKind::Destination;
    }
};

/// The shape of that name; null when there is none.
const MissionShape* missionShape(std::string_view name);
/// Every shape, in the file's order.
const std::vector<MissionShape>& missionShapes();
/// Replaces the table (the content layer reads it from its file).
void setMissionShapes(std::vector<MissionShape> shapes);
/// The loader the first lookup calls when nothing was set yet.
void setMissionShapeLoader(void (*load)());
