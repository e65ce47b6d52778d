/*
 * Chains nine steps over ten activities, changing from train to truck at step 5. The marker at 6
 * has no step, so steps 6 to 8 map to activities 7 to 9.
 */
#include "game/level/l5_script.h"

void L5_Script::start() { startTrainMission(); }

std::vector<ActivityKind> L5_Script::activityKinds() {
    std::vector<ActivityKind> k(10, ActivityKind::RoutePoint);
    k[5] = ActivityKind::StationStop;
    k[6] = ActivityKind::Marker;
    k[7] = k[8] = k[9] = ActivityKind::Destination;
    return k;
}

MissionScript::Step L5_Script::step(int k) const {
    if (k < 5) return {k, ActivityKind::RoutePoint};
    if (k == 5) return {5, ActivityKind::StationStop};
    return {k + 1, ActivityKind::Destination};
}

void L5_Script::runStep(int k) {
    if (k < 5) return routePointPassed(k);
    switch (k) {
    case 5:
        switchOn(7);
        message(6);
        moveToTruck(6);
        break;
    case 6:
    case 7:
        // Step 6 switches on activity 8 with message 7; step 7 switches on 9 with message 8.
        switchOn(k + 2);
        message(k + 1);
        break;
    default: complete(); break;
    }
}
