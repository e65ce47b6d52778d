/*
 * Drives a locomotive round a waypoint loop by moving it toward a marker placed on the current
 * waypoint. Reset puts both on waypoint 0, and update picks the waypoint, moves and turns.
 * PositionUpdated waits for lateUpdate, so the wagons follow the position this frame ended on.
 */
#include "game/train/train_engine.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/paths/waypoints.h"
#include "game/train/train_path.h"

namespace {
eng::WaypointContainer* containerOf(const eng::Ref<TrainPath>& circuit) {
    TrainPath* p = circuit.get();
    return p ? p->path() : nullptr;
}
} // namespace

void TrainEngine::describe(eng::Ops<TrainEngine>& ops) { ops.op("Reset", &TrainEngine::Reset); }

void TrainEngine::start() {
    if (!target) target = eng::createObject(object()->name + " Waypoint Target");
    Reset();
}

void TrainEngine::Reset() {
    eng::WaypointContainer* c = containerOf(circuit);
    eng::Object* t = target.get();
    if (!c || !t || c->count() == 0) return;
    const eng::Object* first = c->waypoint(0);
    t->transform.setPositionAndRotation(first->transform.position(), first->transform.rotation());
    transform().setPosition(t->transform.position());
}

void TrainEngine::update() {
    eng::WaypointContainer* c = containerOf(circuit);
    eng::Object* t = target.get();
    const int n = c ? c->count() : 0;
    if (!t || n == 0) return; // nothing to chase: stand still
    eng::Transform& me = transform();
    // Advances at most one waypoint per frame and wraps: with 5 waypoints, index 4 is followed by
    // 0.
    if (glm::length(t->transform.position() - me.position()) < pointToPointThreshold) progressNum = (progressNum + 1) % n;
    progressNum %= n; // the route may have lost waypoints since the last frame
    const eng::Object* wp = c->waypoint(progressNum);
    t->transform.setPositionAndRotation(wp->transform.position(), wp->transform.rotation());
    const float dt = eng::Time::deltaTime();
    const glm::vec3 goal = t->transform.position();
    // The step ends at the goal at the latest; at speed 3 and dt 0.02 it is at most 0.06 units.
    me.setPosition(eng::math::moveTowards(me.position(), goal, speed * dt));
    const glm::vec3 look = goal - me.position();
    // An engine standing on its goal has no direction to face and keeps its rotation.
    if (glm::dot(look, look) > 1e-10f) {
        const glm::quat want = eng::math::lookRotation(glm::normalize(look), glm::normalize(me.up()));
        me.setRotation(eng::math::slerp(me.rotation(), want, rotationDamping * dt));
    }
}

void TrainEngine::lateUpdate() { PositionUpdated.invoke(); }
