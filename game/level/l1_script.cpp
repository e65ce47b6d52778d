/*
 * Maps step k to activity k + 1, because activity 0 is the marker; running it switches on k + 2,
 * until step 8 completes.
 */
#include "game/level/l1_script.h"

void L1_Script::start() { startTruckMission(); }

std::vector<ActivityKind> L1_Script::activityKinds() {
    std::vector<ActivityKind> k(10, ActivityKind::Destination);
    k[0] = ActivityKind::Marker;
    return k;
}

MissionScript::Step L1_Script::step(int k) const { return {k + 1, ActivityKind::Destination}; }

void L1_Script::runStep(int k) {
    if (k == 8) return complete();
    switchOn(k + 2);
    if (k == 0) award();
    message(1);
}
