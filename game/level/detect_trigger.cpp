/*
 * Runs objectives that are completed by reaching a place. Enabling a trigger moves the level's
 * shared marker onto it and aims the arrows at it; finishing hides the marker, turns the arrows
 * off and deactivates the trigger's object. The level manager is fetched at each use, and without
 * one those steps are skipped.
 */
#include "game/level/detect_trigger.h"

#include "game/audio/audio_manager.h"
#include "game/level/detect_trigger_parent.h"
#include "game/level/level_manager.h"

#include <algorithm>

bool tagListed(const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool DetectTrigger::waiting() const { return !done && object()->activeInHierarchy(); }

void DetectTrigger::takeMarker() {
    Level_Manager* lm = Level_Manager::instance();
    eng::Object* marker = lm ? lm->Elemental.get() : nullptr;
    if (!marker) return;
    Elemental = marker;
    marker->transform.setPosition(transform().position());
    marker->setActive(true);
}

void DetectTrigger::pointArrows() {
    if (!HasDirection) return;
    if (Level_Manager* lm = Level_Manager::instance()) lm->UpdateDirectionalArrow(eng::ObjRef(object()));
}

void DetectTrigger::arrowsOff() {
    if (!HasDirection) return;
    if (Level_Manager* lm = Level_Manager::instance()) lm->DisableDirectionalArrow();
}

void DetectTrigger::playSound(std::string_view name) {
    Level_Manager* lm = Level_Manager::instance();
    if (AudioManager* a = lm ? lm->audio.get() : nullptr) a->PlaySound(name, true);
}

// A completed trigger switched on again can no longer complete, so it leaves the marker and
// the arrows on whatever objective is current.
void DetectTrigger::onEnable() {
    if (done) return;
    takeMarker();
    pointArrows();
}

void DetectTrigger::onTriggerEnter(eng::Collider& other) {
    if (other.compareTag("Player") && waiting()) Check_Completed();
}

void DetectTrigger::Check_Completed() {
    if (done) return;
    beforeDone();
    // Set after beforeDone, which still sees the trigger open, but before the group and the event
    // are called, so a call coming back from either returns at once.
    done = true;
    if (DetectTriggerParent* p = _parent.get()) p->Check_Completed(this);
    if (eng::Object* m = Elemental.get()) m->setActive(false);
    arrowsOff();
    completionEffect();
    CompleteEvent.invoke();
    object()->setActive(false);
}

// Unlike Check_Completed, this runs no rule, tells no group, plays no sound and invokes no event.
void DetectTrigger::passOver() {
    if (done) return;
    done = true;
    if (eng::Object* m = Elemental.get()) m->setActive(false);
    arrowsOff();
    object()->setActive(false);
}
