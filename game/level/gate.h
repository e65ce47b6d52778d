#pragma once
// A gate of a driving course: a trigger volume that reports the first pass of the player's
// vehicle (tag "Player") through `onPassed`, wired by the scene.
#include "engine/core/events.h"
#include "engine/core/object.h"

class Gate : public eng::Behaviour<Gate> {
  public:
    eng::SceneEvent onPassed;
    bool passed = false;

    void onTriggerEnter(eng::Collider& other) override;
};
