/*
 * Runs a clearing objective in two phases: a vehicle's entry frees the listed pieces, then their
 * exits count down to Check_Completed(). The flags in _gone and the number in count change
 * together.
 */
#include "game/level/detect_trash_trigger.h"

#include "engine/physics/rigidbody.h"

#include <algorithm>

void DetectTrashTrigger::onEnable() {
    // Resizing keeps the flags already set, so switching the zone off and on does not bring back
    // pieces that have left; count is worked out again from them.
    _gone.resize(trash.size(), false);
    count = int(std::count(_gone.begin(), _gone.end(), false));
    DetectTrigger::onEnable();
}

// The entry of `trash` that is `o` or one of its ancestors (a piece's collider may sit below it).
int DetectTrashTrigger::listedPiece(const eng::Object* o) const {
    for (; o; o = o->parent())
        for (size_t i = 0; i < trash.size(); ++i)
            if (trash[i].get() == o) return int(i);
    return -1;
}

void DetectTrashTrigger::onTriggerEnter(eng::Collider& other) {
    if (!other.compareTag("ConstructionVehicle") || !waiting()) return;
    eng::log("Chal Ja");
    if (eng::Object* m = Elemental.get()) m->setActive(false);
    arrowsOff();
    for (const eng::ObjRef& piece : trash)
        if (eng::Object* p = piece.get())
            if (auto* rb = p->getComponent<eng::Rigidbody>()) rb->isKinematic = false;
    _released = true;
    if (count <= 0) Check_Completed(); // nothing to clear
}

void DetectTrashTrigger::onTriggerExit(eng::Collider& other) {
    if (!other.compareTag("Trash") || !_released || !waiting()) return;
    const int i = listedPiece(other.object());
    // A piece with several colliders can report several exits; only the first lowers count.
    if (i < 0 || _gone[size_t(i)]) return;
    _gone[size_t(i)] = true;
    if (--count <= 0) Check_Completed();
}
