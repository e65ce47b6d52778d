#pragma once
// The game's sound content, synthesised on first use and shared afterwards.
#include "engine/audio/clip.h"

#include <string>
#include <vector>

namespace content::sounds {

// Effects the audio manager plays by name; each clip carries that name.
eng::AudioClipPtr button();            // "Button": a soft UI pop, ~0.12 s
eng::AudioClipPtr checkpoint();        // "Checkpoint": a two-note bell chime, ~0.8 s
eng::AudioClipPtr checkpointChecker(); // "Checkpoint_Checker": a rising three-note marimba, ~0.9 s
eng::AudioClipPtr taskComplete();      // "TaskComplete": a short major fanfare, ~1.6 s
eng::AudioClipPtr typing();            // "Typing": a key tick, shorter than the typing interval

// The player's train. Idle, running and brake loop without a seam; the horn plays once.
eng::AudioClipPtr trainIdle();
eng::AudioClipPtr trainRunning();
eng::AudioClipPtr trainBrake();
eng::AudioClipPtr trainHorn();

/// The levels' background music: a seamless stereo loop of eight bars.
eng::AudioClipPtr levelMusic();

struct NamedClip {
    std::string name;
    eng::AudioClipPtr clip;
};
/// The named effects above, in the order a scene's sound table lists them.
std::vector<NamedClip> effectTable();
/// Every clip of this file, for checks and for writing them out to listen to.
std::vector<eng::AudioClipPtr> all();

} // namespace content::sounds
