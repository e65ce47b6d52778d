#pragma once
// Stand-ins that let a level be played from briefing to result before its real activities and
// mission script exist: a goal box that ends the level, and a script that puts the truck at its
// spawn point and shows the objective. Real scripts registered for a shape replace the stand-in.
#include "engine/core/object.h"
#include "engine/physics/collider.h"

#include <string>
#include <vector>

namespace content::levels {

/// Ends the level when a vehicle with one of `tags` drives in: completed with `score`, or
/// failed with `failScenerio`.
class LevelGoal : public eng::Behaviour<LevelGoal> {
public:
    std::vector<std::string> tags{"Player", "TrainEngine"};
    bool complete = true;
    int score = 500;
    int failScenerio = 0;
    bool done = false;

    void onTriggerEnter(eng::Collider& other) override;

    static void describe(eng::Ops<LevelGoal>& ops);
};

/// Puts the truck on the "truck" spawn (or the train on its route) and switches on the first
/// activity.
class StandInMission : public eng::Behaviour<StandInMission> {
public:
    eng::ObjRef truckSpawn;
    std::vector<eng::ObjRef> Activities;
    std::string objective;

    void start() override;
};

} // namespace content::levels
