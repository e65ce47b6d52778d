#include "game/audio/zombie_sounds.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/state/progress.h"

namespace {
bool muted() { return eng::Time::timeScale() == 0.0f || game::Progress::get(game::saved::soundStatus) == 1; }
} // namespace

void Zombie_Sounds::Play_Idle(eng::AudioSource* source, bool isLooped) {
    soundClip = idle;
    Play(source, idle, isLooped);
}
void Zombie_Sounds::Play_Running(eng::AudioSource* source, bool isLooped) {
    soundClip = running;
    Play(source, running, isLooped);
}
void Zombie_Sounds::Play_Horn(eng::AudioSource* source, bool isLooped) {
    soundClip = horn;
    Play(source, horn, isLooped);
}
void Zombie_Sounds::Play_Brake(eng::AudioSource* source, bool isLooped) {
    soundClip = brake;
    Play(source, brake, isLooped);
}

void Zombie_Sounds::Play(eng::AudioSource* source, const eng::AudioClipPtr& audioClip, bool isLooped) {
    if (!audioClip || !source) return;
    const bool mute = muted();
    if (mute) source->volume = 0.0f;
    if (source->isPlaying() && source->clip != audioClip) source->stop();
    source->clip = audioClip;
    if (!source->isPlaying()) {
        source->volume = eng::Random::range(volume.minValue, volume.maxValue);
        source->pitch = eng::Random::range(pitch.minValue, pitch.maxValue);
        source->loop = isLooped;
        // A fresh start must not sound for a frame while paused or with sound off.
        if (mute) source->volume = 0.0f;
        source->play();
    } else if (!mute && source->volume == 0.0f) {
        // A loop that kept playing through the mute comes back at a volume from the range.
        source->volume = eng::Random::range(volume.minValue, volume.maxValue);
    }
}
