/*
 * Chains six steps whose numbers equal their activities: 0 to 4 go to routePointPassed(), and 5,
 * the station stop, completes the mission.
 */
#include "game/level/l2_script.h"

void L2_Script::start() { startTrainMission(); }

std::vector<ActivityKind> L2_Script::activityKinds() {
    std::vector<ActivityKind> k(6, ActivityKind::RoutePoint);
    k[5] = ActivityKind::StationStop;
    return k;
}

MissionScript::Step L2_Script::step(int k) const {
    return {k, k == 5 ? ActivityKind::StationStop : ActivityKind::RoutePoint};
}

void L2_Script::runStep(int k) {
    if (k == 5) return complete();
    routePointPassed(k);
}
