/*
 * Moves the global time scale into slow motion and back, with the physics step scaled alongside.
 * DoSlowmotion and NormaliseTime write the scale themselves, while update carries out the recovery
 * that canRevert permits and speedyRecovery turns from a ramp into a jump.
 */
#include "game/camera/time_manager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {
// The physics step follows the time scale so that slow motion stays smooth.
constexpr float kBaseFixedStep = 0.02f;

void applyScale(float scale) {
    eng::Time::setTimeScale(scale);
    eng::Time::setFixedDeltaTime(scale * kBaseFixedStep);
}

std::string shortest(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
} // namespace

void TimeManager::describe(eng::Ops<TimeManager>& ops) {
    ops.op<bool>("DoSlowmotion", &TimeManager::DoSlowmotion);
    ops.op("ResetTime", &TimeManager::ResetTime);
    ops.op("NormaliseTime", &TimeManager::NormaliseTime);
}

void TimeManager::DoSlowmotion(bool _revert) {
    applyScale(slowdownFactor);
    canRevert = _revert;
    speedyRecovery = _revert;
    eng::log(shortest(eng::Time::timeScale()) + " " + shortest(eng::Time::fixedDeltaTime()));
}

void TimeManager::ResetTime() {
    canRevert = true;
    speedyRecovery = false;
}

// Both flags stay set, so update keeps rewriting normal time each unpaused frame until
// DoSlowmotion(false) or ResetTime clears one.
void TimeManager::NormaliseTime() {
    canRevert = true;
    speedyRecovery = true;
    eng::Time::setTimeScale(1.0f);
    eng::Time::setFixedDeltaTime(kBaseFixedStep);
}

void TimeManager::update() {
    // A time scale of exactly 0 is the level's pause, which belongs to the level flow.
    if (eng::Time::timeScale() == 0.0f || !canRevert) return;
    if (speedyRecovery) {
        NormaliseTime();
        return;
    }
    // A zero or negative length becomes a tiny one, which keeps the division finite and ends the
    // ramp almost at once.
    const float length = slowdownLength > 0.0f ? slowdownLength : 1e-6f;
    // With a length of 2, a real frame time of 0.1 s adds 0.05, so a scale of 0.05 becomes 0.10.
    applyScale(std::clamp(eng::Time::timeScale() + (1.0f / length) * eng::Time::unscaledDeltaTime(), 0.0f, 1.0f));
}

