/*
 * Re-aims the object at its target every late update, with world Y as up; without a target the
 * rotation stays.
 */
#include "game/camera/look.h"

void Look::start() { mTransform = object(); }

void Look::lateUpdate() {
    eng::Object* t = Target.get();
    if (!t) return;
    eng::Object* self = mTransform ? mTransform.get() : object();
    self->transform.lookAt(t->transform.position(), glm::vec3(0, 1, 0));
}
