#include "app/train_pilot.h"

#include "game/train/train.h"

#include <algorithm>

namespace app {

float TrainPilot::wantedSpeed(const Train& t, const Ahead& ahead) const {
    float want = t.maxSpeed;
    // Braking takes speed off in proportion to the speed, so over distance it falls linearly:
    // from v the brake reaches u after (v - u) / brakeAccel. Plan with half of that.
    const float brake = std::max(0.05f, t.brakeAccel) * 0.5f;
    if (!ignoreLimits) {
        auto under = [](float limit) { return limit - std::max(0.5f, limit * 0.1f); };
        want = std::min(want, under(t.speedLimit));
        if (ahead.nextLimit) want = std::min(want, under(*ahead.nextLimit) + brake * std::max(0.0f, ahead.nextLimitDistance));
    }
    if (ahead.station) want = std::min(want, *ahead.station < 1.0f ? 0.0f : std::max(1.0f, brake * *ahead.station));
    return std::max(want, 0.0f);
}

DriveControls TrainPilot::drive(const Train& t, const Ahead& ahead) const {
    DriveControls c;
    const float want = wantedSpeed(t, ahead);
    // No throttle at all lets the train coast down by a tenth of its acceleration.
    if (t.speed > want + 0.05f) c.brake = true;
    else c.vertical = std::clamp(0.1f + (want - t.speed) * 2.0f, 0.0f, 1.0f);
    if (want <= 0.0f) c.brake = true;
    if (t.turnRight) c.horizontal = 1.0f;
    else if (t.turnLeft) c.horizontal = -1.0f;
    return c;
}

} // namespace app
