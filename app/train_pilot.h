#pragma once
// Drives the player's train as a careful driver would: under every announced limit (the one in
// force and the next one ahead), steering the way an announced turn goes, slowing for an
// announced station and stopping in it.
#include "app/truck_pilot.h"

#include <optional>

class Train;

namespace app {

class TrainPilot {
public:
    /// Drive at top speed whatever the limits say (to see a speed check fail).
    bool ignoreLimits = false;

    /// `nextLimit` is a lower limit ahead and its distance along the track; `station` the
    /// distance to the station stop, once one is announced.
    struct Ahead {
        std::optional<float> nextLimit;
        float nextLimitDistance = 0.0f;
        std::optional<float> station;
    };

    DriveControls drive(const Train& train, const Ahead& ahead) const;
    /// The speed the driver aims at now.
    float wantedSpeed(const Train& train, const Ahead& ahead) const;
};

} // namespace app
