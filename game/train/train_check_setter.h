#pragma once
// A point on a rail route that announces a rule to the player's train when its locomotive
// (the collider tagged "TrainEngine") drives in: a new speed limit, a turn ahead, or a station
// near. The rule is on the train before `done` turns true.
#include "game/level/detect_trigger.h"
#include "game/train/train_set.h"

class TrainCheckSetter : public eng::Behaviour<TrainCheckSetter, DetectTrigger> {
public:
    TrainSet currentSet = TrainSet::speedSet;
    float speedLimit = 30.0f; ///< the limit a speedSet imposes, route units per second

    void onEnable() override;
    void onTriggerEnter(eng::Collider& other) override;
    /// Applies the rule to the player's train.
    void SetParams();

    static void describe(eng::Ops<TrainCheckSetter>& o);

protected:
    void beforeDone() override { SetParams(); }
};
