// Activity kinds of the mission chains: truck destinations, the train's route points and
// checks, and its station stop.
#include "content/levels/registrations.h"

namespace content::levels {

// The chains' names for objective kinds, placed as those are (checkers keep the arrows off).
void registerMissionKinds(KindRegistry& k) {
    k.alias("destination", "DetectTrigger");
    k.alias("route_point", "TrainCheckSetter");
    k.alias("train_check", "TrainChecker");
    k.alias("station_stop", "DetectTriggerTagSpeed");
}

} // namespace content::levels
