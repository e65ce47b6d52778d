/*
 * Each enabling plays the sound if an audio manager is set, and may start the coroutine that
 * deactivates the banner.
 */
#include "game/level/objective_banner.h"

#include "game/audio/audio_manager.h"

void ObjectiveBanner::describe(eng::Ops<ObjectiveBanner>& ops) {
    ops.field("timeDelay", &ObjectiveBanner::timeDelay, {0, 600});
    ops.field("timerDisable", &ObjectiveBanner::timerDisable);
}

void ObjectiveBanner::onEnable() {
    if (AudioManager* a = audio.get()) a->PlayButtonSound();
    if (timerDisable) startCoroutine(hideLater());
}

eng::Co ObjectiveBanner::hideLater() {
    // Deactivating the object lets the next showing run onEnable() and start a fresh wait.
    co_await eng::wait(timeDelay);
    object()->setActive(false);
}
