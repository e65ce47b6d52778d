#include "game/level/detect_trigger_tag.h"

void DetectTriggerTag::onTriggerEnter(eng::Collider& other) {
    if (tagListed(tagtoDetect, other.tag()) && waiting()) Check_Completed();
}

// A completed trigger leaves the arrows to whatever objective is current.
void DetectTriggerTag::onDisable() {
    if (!done) arrowsOff();
}
