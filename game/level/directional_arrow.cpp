/*
 * Turns the arrow towards its target after the frame's updates and switches its own object off
 * once the target is gone; UpdateTarget() switches it on again.
 */
#include "game/level/directional_arrow.h"

void DirectionalArrow::describe(eng::Ops<DirectionalArrow>& ops) {
    ops.op("UpdateTarget", &DirectionalArrow::UpdateTarget);
}

void DirectionalArrow::UpdateTarget(eng::ObjRef t) {
    target = t;
    object()->setActive(true);
}

void DirectionalArrow::lateUpdate() {
    eng::Object* t = target.get();
    if (!t) {
        if (object()->activeSelf()) object()->setActive(false);
        return;
    }
    eng::Transform& me = object()->transform;
    const glm::vec3 p = me.position();
    const glm::vec3 aim = t->transform.position();
    // The arrow's own height keeps the aim level. The limit below is a squared distance, so 1e-8
    // means 0.0001 units.
    const glm::vec3 flat{aim.x, p.y, aim.z};
    // Straight above or below: keep the heading it has.
    if (glm::dot(flat - p, flat - p) > 1e-8f) me.lookAt(flat);
}
