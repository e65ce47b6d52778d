#pragma once
// A station: a trigger volume that reports each arrival of a locomotive (tag "TrainEngine")
// through `onTrainArrived`, wired by the scene.
#include "engine/core/events.h"
#include "engine/core/object.h"

class StationStop : public eng::Behaviour<StationStop> {
  public:
    eng::SceneEvent onTrainArrived;

    void onTriggerEnter(eng::Collider& other) override;
};
