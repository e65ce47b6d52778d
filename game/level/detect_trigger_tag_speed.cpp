#include "game/level/detect_trigger_tag_speed.h"

#include "engine/core/time.h"
#include "game/level/fail_causes.h"
#include "game/level/level_manager.h"
#include "game/train/train.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace {
constexpr float kSpan = 0.1f; // scaled seconds a speed is measured over
} // namespace

void DetectTriggerTagSpeed::onEnable() {
    if (done) return;
    if (!HasElemental) takeMarker();
    pointArrows();
}

void DetectTriggerTagSpeed::watch(eng::Object* o) {
    _enterTarget = o;
    _elapsed = 0.0f;
    if (o) _lastPosition = o->transform.position();
}

void DetectTriggerTagSpeed::onTriggerEnter(eng::Collider& other) {
    if (tagListed(tagtoDetect, other.tag()) && !_enterTarget && waiting()) watch(other.object());
}

// Any listed collider leaving ends the watch, the watched one or not. The player's locomotive
// leaving without having stood still has run past the platform: the stop is missed for good.
void DetectTriggerTagSpeed::onTriggerExit(eng::Collider& other) {
    if (!tagListed(tagtoDetect, other.tag()) || !_enterTarget || !waiting()) return;
    const bool passed = other.tag() == "TrainEngine" && other.object() == _enterTarget.get();
    watch(nullptr);
    if (passed)
        if (Level_Manager* lm = Level_Manager::instance()) lm->FailLevel(1, fail_causes::stationStop());
}

// The volume sends no exit while switched off: a watch kept across that would be stale.
void DetectTriggerTagSpeed::onDisable() {
    watch(nullptr);
    if (!done) arrowsOff();
}

void DetectTriggerTagSpeed::lateUpdate() {
    eng::Object* target = _enterTarget.get();
    if (!target || done) return;
    const float dt = eng::Time::deltaTime();
    if (dt <= 0.0f) return;
    // A body moved by physics only moves on frames with a fixed step, so a frame's distance
    // can read a moving body as standing. Over a tenth of a second (at least five steps) the
    // count of steps in the span changes the measured speed by a fifth at most.
    _elapsed += dt;
    if (_elapsed < std::max(kSpan, 5.0f * eng::Time::fixedDeltaTime())) return;
    const glm::vec3 now = target->transform.position();
    if (glm::distance(now, _lastPosition) <= standStillSpeed * _elapsed) {
        Check_Completed();
        watch(nullptr);
        return;
    }
    _lastPosition = now;
    _elapsed = 0.0f;
}

void DetectTriggerTagSpeed::completionEffect() {
    DetectTrigger::completionEffect();
    Level_Manager* lm = Level_Manager::instance();
    if (Train* t = lm ? lm->playerTrain.get() : nullptr) t->DockedOnStation = true;
}
