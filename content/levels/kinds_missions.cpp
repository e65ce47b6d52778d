// Activity kinds of the mission chains: truck destinations, the train's route points and
// checks, and its station stop.
#include "content/levels/registrations.h"
#include "game/level/detect_trigger.h"
#include "game/level/detect_trigger_tag_speed.h"
#include "game/train/train_check_setter.h"
#include "game/train/train_checker.h"

namespace content::levels {

void registerMissionKinds(KindRegistry& k) {
    k.add<DetectTrigger>("destination");
    k.add<TrainCheckSetter>("route_point");
    k.add<TrainChecker>("train_check");
    k.add<DetectTriggerTagSpeed>("station_stop");
}

} // namespace content::levels
