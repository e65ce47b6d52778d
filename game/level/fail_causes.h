#pragma once
// The ways a level is lost, told to the player: what went wrong and how to do better.
#include "game/level/level_manager.h"

namespace fail_causes {

/// The speed check found the train at or above the limit.
FailCause speedCheck(float speed, float speedLimit);
/// The turn check found the player not steering the announced way.
FailCause turnCheck(bool right);
/// The locomotive left the station without standing still in it.
FailCause stationStop();
/// The player drove into a forbidden zone.
FailCause closedArea();
/// The player gave up when the time ran out.
FailCause timeGivenUp();

} // namespace fail_causes
