/*
 * Chains eight steps whose numbers equal their activities: 0 to 6 go to routePointPassed(), and 7,
 * the station stop, completes the mission.
 */
#include "game/level/l3_script.h"

void L3_Script::start() { startTrainMission(); }

std::vector<ActivityKind> L3_Script::activityKinds() {
    std::vector<ActivityKind> k(8, ActivityKind::RoutePoint);
    k[7] = ActivityKind::StationStop;
    return k;
}

MissionScript::Step L3_Script::step(int k) const {
    return {k, k == 7 ? ActivityKind::StationStop : ActivityKind::RoutePoint};
}

void L3_Script::runStep(int k) {
    if (k == 7) return complete();
    routePointPassed(k);
}
