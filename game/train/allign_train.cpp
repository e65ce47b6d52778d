#include "game/train/allign_train.h"

#include "engine/core/math.h"
#include "game/train/train.h"

void AllignTrain::describe(eng::Ops<AllignTrain>& ops) {
    ops.op<Train*>("SetYourPosition", &AllignTrain::SetYourPosition);
    ops.op<Train*>("SetParent", &AllignTrain::SetParent);
}

void AllignTrain::awake() { _spline = getComponent<eng::PathFollower>(); }

void AllignTrain::SetParent(Train* _train) { _mainTrain = _train; }

void AllignTrain::SetYourPosition(Train* _train) {
    _mainTrain = _train;
    eng::Transform& t = transform();
    if (eng::Object* at = _followObect.get()) {
        t.setPositionAndRotation(at->transform.position(), at->transform.rotation());
        return;
    }
    eng::PathFollower* f = _spline.get();
    eng::WaypointContainer* route = f ? f->route.get() : nullptr;
    if (!route || route->count() == 0) return;
    // On the first waypoint, facing along the route toward the second.
    const glm::vec3 first = route->position(0) + glm::vec3(0.0f, f->heightOffset, 0.0f);
    const glm::vec3 ahead = route->count() > 1 ? route->position(1) - route->position(0) : glm::vec3(0.0f);
    if (glm::dot(ahead, ahead) > 1e-8f) t.setPositionAndRotation(first, eng::math::lookRotation(glm::normalize(ahead)));
    else t.setPosition(first);
}

// Late, after every frame update: the train has set this frame's speed whichever of them the scene
// made first, so all vehicles hand their followers the same speed for the next move.
void AllignTrain::lateUpdate() {
    eng::PathFollower* f = _spline.get();
    if (f && _mainTrain) {
        f->setSpeed(_mainTrain->speed);
        return;
    }
    if (!_mainTrain) _mainTrain = object()->getComponentInParent<Train>();
    if (f) f->setSpeed(0.0f);
}
