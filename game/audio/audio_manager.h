#pragma once
// The scene's sound: looping 2D background music, named one-shot effects from a table set in the
// scene, clips played at a point in the world, and the player's sound setting ("soundStatus": 1
// is off), which mutes the music, the button effects and the train's engine sounds.
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

#include <memory>
#include <string>
#include <vector>

/// One entry of the sound table; several entries may share a name.
struct GameSounds {
    std::string soundName; ///< compared exactly, case included
    eng::AudioClipPtr sound;
};

/// The player's saved music and effects volumes, put on their audio groups.
void applySavedVolumes();

class AudioManager : public eng::Behaviour<AudioManager> {
public:
    eng::Ref<eng::Object> soundButton; ///< optional on/off button with an image
    std::shared_ptr<eng::Sprite> soundOn;
    std::shared_ptr<eng::Sprite> soundOff;
    eng::Ref<eng::Text> soundText; ///< optional caption of the button
    std::vector<GameSounds> gameSounds;
    eng::AudioClipPtr backgroundMusic; ///< none: no music
    eng::Ref<eng::Object> BGMusic;     ///< made when the scene starts
    eng::Ref<eng::AudioSource> BGsource;
    eng::Ref<eng::AudioSource> AttachedSource; ///< the source on this object, which plays the effects
    float musicVolume = 0.5f;

    void awake() override;
    void start() override;
    void update() override;

    /// Every entry named `name`, once, on the own source; 2D or 3D as asked (and left so).
    void PlaySound(std::string_view name, bool sound2D);
    /// The same, each entry only while the own source is silent.
    void PlaySoundLoop(std::string name, bool sound2D);
    void PlaySoundAtLocation(std::string name, glm::vec3 location);
    /// On a temporary 3D object at `position` that removes itself when the clip is over.
    void PlayClip(const eng::AudioClipPtr& clip, glm::vec3 position, float volume);
    /// Once on the own source, whose volume becomes `volume`.
    void PlayClip(const eng::AudioClipPtr& clip, float volume);
    /// "Button" (or `name`) as 2D, only while sound is on.
    void PlayButtonSound();
    void PlayButtonSound(std::string name);
    void ToggleSound();
    /// The listener volume: 0 with sound off, else the saved float "Sound", else 1.
    void SetVolume();
    void playCollision() {}
    void StopCollisionSound() {}

    static void describe(eng::Ops<AudioManager>& ops);

private:
    eng::AudioSource* own();
    void setButtonSprite(const std::shared_ptr<eng::Sprite>& s);
};
