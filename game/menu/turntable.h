#pragma once
// Turns its object slowly about the vertical axis, like a showroom turntable.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

class Turntable : public eng::Behaviour<Turntable> {
public:
    float degreesPerSecond = 20.0f;

    void update() override {
        // Real time: the showroom keeps turning whatever the game's time scale.
        object()->transform.rotate({0.0f, degreesPerSecond * eng::Time::unscaledDeltaTime(), 0.0f}, true);
    }
};
