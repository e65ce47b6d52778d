#pragma once
// The player's train engine sounds: idle, running, brake and horn, with the volume and pitch
// ranges each start picks from. A data asset shared by whoever drives the train.
#include "engine/audio/audio.h"
#include "game/audio/ranged_float.h"

class Zombie_Sounds {
public:
    eng::AudioClipPtr idle;
    eng::AudioClipPtr running;
    eng::AudioClipPtr horn;
    eng::AudioClipPtr brake;
    RangedFloat volume{1.0f, 1.0f};
    RangedFloat pitch{1.0f, 1.0f};
    eng::AudioClipPtr soundClip; ///< the clip last asked for

    void Play_Idle(eng::AudioSource* source, bool isLooped);
    void Play_Running(eng::AudioSource* source, bool isLooped);
    void Play_Horn(eng::AudioSource* source, bool isLooped);
    void Play_Brake(eng::AudioSource* source, bool isLooped);
    /// Called every driven frame: a new clip restarts the source with a fresh random volume and
    /// pitch; the same clip leaves it running. Muted while paused or with sound off.
    void Play(eng::AudioSource* source, const eng::AudioClipPtr& audioClip, bool isLooped);
};
