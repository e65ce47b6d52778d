/*
 * Switches the body and the working part of a carried implement, skipping a part whose reference
 * is empty.
 */
#include "game/farming/machinery_equipment.h"

namespace {
void setActive(const eng::ObjRef& r, bool on) {
    if (eng::Object* o = r.get()) o->setActive(on);
}
} // namespace

void MachineryEquipment::Enable() {
    setActive(MainObject, true);
    setActive(InteractingObject, false);
}

void MachineryEquipment::Disable() {
    setActive(MainObject, false);
    setActive(InteractingObject, false);
}

bool MachineryEquipment::ToggleInteractingObject(bool _isReady) {
    eng::Object* body = MainObject.get();
    // With the body missing or inactive in the hierarchy, the working part is left as it was, even
    // when asked to go off, and the answer is false.
    if (!body || !body->activeInHierarchy()) return false;
    setActive(InteractingObject, _isReady);
    return _isReady;
}
