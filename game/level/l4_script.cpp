/*
 * Chains ten steps over eleven activities, changing from train to truck at step 7. Up to there
 * step and activity numbers agree; the marker at 8 has no step, so later steps map to k + 1.
 */
#include "game/level/l4_script.h"

void L4_Script::start() { startTrainMission(); }

std::vector<ActivityKind> L4_Script::activityKinds() {
    std::vector<ActivityKind> k(11, ActivityKind::RoutePoint);
    k[7] = ActivityKind::StationStop;
    k[8] = ActivityKind::Marker;
    k[9] = k[10] = ActivityKind::Destination;
    return k;
}

MissionScript::Step L4_Script::step(int k) const {
    if (k < 7) return {k, ActivityKind::RoutePoint};
    if (k == 7) return {7, ActivityKind::StationStop};
    return {k + 1, ActivityKind::Destination};
}

void L4_Script::runStep(int k) {
    if (k < 7) return routePointPassed(k);
    switch (k) {
    case 7:
        // The train stays where it stopped; the player goes on by road.
        moveToTruck(8);
        switchOn(9);
        message(8);
        break;
    // Step 8 belongs to activity 9, so the next one is 10.
    case 8:
        switchOn(10);
        message(9);
        break;
    default: complete(); break;
    }
}
