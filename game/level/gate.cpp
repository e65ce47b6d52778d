/*
 * Invokes onPassed once; passed is set first, so a repeated contact does nothing.
 */
#include "game/level/gate.h"

#include "engine/physics/collider.h"

void Gate::onTriggerEnter(eng::Collider& other) {
    if (passed || other.tag() != "Player") return;
    passed = true;
    onPassed.invoke();
}
