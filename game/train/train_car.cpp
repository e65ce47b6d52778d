/*
 * Moves one wagon each time its leader raises PositionUpdated, then raises the wagon's own event,
 * so a chain is worked through front to back in nested calls. Start finds the leader, subscribes
 * to it and takes over the waypoint list. Enabling and disabling add and remove the handler.
 */
#include "game/train/train_car.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/paths/waypoints.h"
#include "game/train/train_engine.h"
#include "game/train/train_path.h"

void TrainCar::describe(eng::Ops<TrainCar>& ops) {
    ops.op("Reset", &TrainCar::Reset);
    ops.op("UpdatePositionFunction", &TrainCar::UpdatePositionFunction);
}

// PositionUpdated, subscribedTo_ and token_ are left out on purpose of ownership: they belong to
// the source wagon. With subscribedTo_ copied, subscribe would return early and the copy would
// have no handler.
TrainCar::TrainCar(const TrainCar& o)
    : Behaviour(o), followObject(o.followObject), rotationDamping(o.rotationDamping), _trainEngine(o._trainEngine),
      _trainCar(o._trainCar), _path(o._path), _currentIndex(o._currentIndex),
      pointToPointThreshold(o.pointToPointThreshold), targetPosition(o.targetPosition) {}

void TrainCar::start() {
    eng::Object* ahead = followObject.get();
    if (ahead) {
        if (auto* e = ahead->getComponentInParent<TrainEngine>()) _trainEngine = e;
        else _trainCar = ahead->getComponentInParent<TrainCar>();
    }
    // An onEnable that ran before the leader was known subscribed nothing, so this tries again;
    // with a handler in place it does nothing.
    subscribe();
    if (ahead) transform().setPosition(ahead->transform.position());
    Reset();
}

void TrainCar::onEnable() { subscribe(); }
void TrainCar::onDisable() { unsubscribe(); }

eng::SceneEvent* TrainCar::leaderEvent() const {
    if (TrainEngine* e = _trainEngine.get()) return &e->PositionUpdated;
    if (TrainCar* c = _trainCar.get()) return &c->PositionUpdated;
    return nullptr;
}

void TrainCar::subscribe() {
    if (subscribedTo_) return;
    eng::SceneEvent* ev = leaderEvent();
    if (!ev) return;
    token_ = ev->add(eng::call(this, &TrainCar::UpdatePositionFunction));
    if (_trainEngine) subscribedTo_ = _trainEngine.get();
    else subscribedTo_ = _trainCar.get();
}

// Uses the leader recorded at subscription, so later changes to the leader fields do not matter.
// If that leader is gone, both casts give null and only the local state is cleared.
void TrainCar::unsubscribe() {
    eng::Component* leader = subscribedTo_.get();
    if (auto* e = dynamic_cast<TrainEngine*>(leader)) e->PositionUpdated.remove(token_);
    else if (auto* c = dynamic_cast<TrainCar*>(leader)) c->PositionUpdated.remove(token_);
    subscribedTo_.reset();
    token_ = 0;
}

void TrainCar::Reset() {
    _currentIndex = 0;
    _path.clear();
    const eng::WaypointContainer* c = nullptr;
    if (TrainEngine* e = _trainEngine.get()) {
        if (TrainPath* p = e->circuit.get()) c = p->path();
        if (c)
            for (int k = 0; k < c->count(); ++k) _path.push_back(c->waypoint(k));
    } else if (TrainCar* leader = _trainCar.get()) {
        _path = leader->_path;
    }
    if (!_path.empty())
        if (eng::Object* w = _path[0].get()) targetPosition = w->transform.position();
}

void TrainCar::UpdatePositionFunction() {
    eng::Object* ahead = followObject.get();
    if (!ahead) return;
    eng::Transform& me = transform();
    const glm::vec3 toTarget = targetPosition - me.position();
    const glm::vec3 toFollow = ahead->transform.position() - me.position();
    const float targetDist = glm::length(toTarget), followDist = glm::length(toFollow);
    if (targetDist < pointToPointThreshold && !_path.empty()) {
        _currentIndex = (_currentIndex + 1) % int(_path.size());
        if (eng::Object* w = _path[std::size_t(_currentIndex)].get()) targetPosition = w->transform.position();
    }
    // Faces the nearer of the two: with the waypoint 6 units away and the coupling point 1.5, it
    // turns to the coupling point.
    const glm::vec3 lookAt = targetDist > followDist ? ahead->transform.position() : targetPosition;
    const glm::vec3 look = lookAt - me.position();
    // Normalizing a vector of almost no length would give no usable direction, so the rotation is
    // kept.
    if (glm::dot(look, look) > 1e-10f) {
        const glm::quat r = eng::math::lookRotation(glm::normalize(look), glm::normalize(me.up()));
        if (r != glm::quat(1, 0, 0, 0)) me.setRotation(eng::math::slerp(me.rotation(), r, rotationDamping * eng::Time::deltaTime()));
    }
    // The snap follows the turn because it reduces the offset to the coupling point, used above,
    // to zero.
    me.setPosition(ahead->transform.position());
    // Must stay last: the next wagon's coupling point is a child of this one and has to be in its
    // new place.
    PositionUpdated.invoke();
}
