/*
 * Points the arrows at a zone and turns a listed collider's entry into a failed level.
 */
#include "game/level/detect_trigger_tag_fail.h"

#include "game/level/fail_causes.h"
#include "game/level/level_manager.h"

void DetectTriggerTag_Fail::onEnable() {
    // A completed zone must not claim the marker or arrows again when re-enabled.
    if (done) return;
    if (hasElemental) takeMarker();
    pointArrows();
}

void DetectTriggerTag_Fail::onTriggerEnter(eng::Collider& other) {
    if (tagListed(tagtoDetect, other.tag()) && waiting()) Check_Completed();
}

void DetectTriggerTag_Fail::onDisable() {
    if (!done) arrowsOff();
}

void DetectTriggerTag_Fail::completionEffect() {
    if (Level_Manager* lm = Level_Manager::instance()) lm->FailLevel(0, fail_causes::closedArea());
}
