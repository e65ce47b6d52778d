/*
 * Builds the account of a lost level as two texts, what went wrong and how to do better, filling
 * in numbers or a direction from the arguments.
 */
#include "game/level/fail_causes.h"

#include <cmath>

namespace fail_causes {

FailCause speedCheck(float speed, float speedLimit) {
    const long limit = std::lround(speedLimit);
    // Rounded to whole units: 83 at a limit of 80 reads "3 over the limit of 80", while 80.4
    // rounds to 0 over and reads "at the limit of 80".
    const long over = std::lround(speed - speedLimit);
    // At the limit is already too fast, though the read-outs may show the same number.
    std::string what = "Speed check failed: ";
    what += over >= 1 ? std::to_string(over) + " over the limit of " + std::to_string(limit)
                      : "at the limit of " + std::to_string(limit);
    return {std::move(what), "Keep the speed below the LIMIT: brake before the checkpoint."};
}

FailCause turnCheck(bool right) {
    const char* way = right ? "right" : "left";
    return {std::string("Turn check failed: you did not turn ") + way,
            std::string("Hold the steering ") + way + " as the train passes the turn."};
}

FailCause stationStop() {
    return {"You did not stop at the platform", "Brake early: the train must stand still at the platform."};
}

FailCause closedArea() {
    return {"You drove into a closed area", "Follow the arrow and keep to the open roads."};
}

FailCause timeGivenUp() {
    return {"The time ran out", "Every objective must be reached before the clock shows 00:00."};
}

} // namespace fail_causes
