/*
 * Adds up unpaused frame time and deactivates the object at the limit.
 */
#include "game/util/object_disabler.h"

#include "engine/core/time.h"

void ObjectDisabler::update() {
    if (eng::Time::timeScale() <= 0.0f) return;
    _time += eng::Time::deltaTime();
    if (_time >= time) object()->setActive(false);
}
