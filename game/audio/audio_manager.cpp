/*
 * Plays the scene's music and effects and applies the saved sound switch to them. The switch is
 * read from the saved progress at each use, so no copy is kept in step here. Waking sets the
 * listener volume, starting builds the music source and the button's look, and each update
 * rewrites the music volume and the effects pitch. PlaySound and its relatives share the source
 * found by own(), so blend and volume carry over between calls.
 */
#include "game/audio/audio_manager.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/state/progress.h"

namespace {
int soundStatus() { return game::Progress::get(game::saved::soundStatus); }
} // namespace

void AudioManager::describe(eng::Ops<AudioManager>& ops) {
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    ops.op("PlayButtonSound", static_cast<void (AudioManager::*)()>(&AudioManager::PlayButtonSound));
    ops.op("ToggleSound", &AudioManager::ToggleSound);
    ops.op("SetVolume", &AudioManager::SetVolume);
    ops.op("playCollision", &AudioManager::playCollision);
    ops.op("StopCollisionSound", &AudioManager::StopCollisionSound);
}

// Looks the component up directly while AttachedSource is unset, so an effect asked for before
// start() still finds its source.
eng::AudioSource* AudioManager::own() {
    if (eng::AudioSource* s = AttachedSource.get()) return s;
    return getComponent<eng::AudioSource>();
}

void AudioManager::awake() { SetVolume(); }

void applySavedVolumes() {
    eng::setGroupVolume(eng::AudioGroup::Music, game::Progress::get(game::saved::musicVolume));
    eng::setGroupVolume(eng::AudioGroup::Effects, game::Progress::get(game::saved::effectsVolume));
}

void AudioManager::SetVolume() {
    // The player's music and effects volumes sit under the sound switch, which silences both.
    applySavedVolumes();
    // Sound off silences everything that plays through the listener, effects and horn included.
    if (soundStatus() == 1) {
        eng::AudioListener::setVolume(0.0f);
        return;
    }
    eng::AudioListener::setVolume(game::Progress::get(game::saved::masterVolume));
}

void AudioManager::start() {
    if (backgroundMusic) {
        eng::Object* music = eng::createObject("Background Music");
        auto* src = music->addComponent<eng::AudioSource>();
        src->priority = 150;
        src->clip = backgroundMusic;
        src->loop = true;
        src->volume = musicVolume;
        src->spatialBlend = 0.0f;
        src->group = eng::AudioGroup::Music;
        src->play();
        BGMusic = music;
        BGsource = src;
    }
    AttachedSource = getComponent<eng::AudioSource>();
    if (soundButton) {
        const bool off = soundStatus() != 0;
        if (eng::Text* t = soundText.get()) t->text = off ? "Sounds : Off" : "Sounds : On";
        setButtonSprite(off ? soundOff : soundOn);
    }
}

void AudioManager::update() {
    if (backgroundMusic) {
        // Written every frame, so a flipped switch or a changed musicVolume reaches the music at
        // the next update without ToggleSound touching this source.
        if (eng::AudioSource* bg = BGsource.get()) bg->volume = soundStatus() != 0 ? 0.0f : musicVolume;
    }
    // Effects follow slow motion and fall silent at a time scale of 0.
    if (eng::AudioSource* s = AttachedSource.get()) s->pitch = eng::Time::timeScale();
}

void AudioManager::PlaySound(std::string_view name, bool sound2D) {
    eng::AudioSource* s = own();
    if (!s) return;
    s->spatialBlend = sound2D ? 0.0f : 1.0f;
    // There is no break after a match, so entries that share the name are all started; an unknown
    // name plays nothing.
    for (const GameSounds& g : gameSounds)
        if (g.soundName == name) s->playOneShot(g.sound);
}

void AudioManager::PlaySoundLoop(std::string name, bool sound2D) {
    eng::AudioSource* s = own();
    if (!s) return;
    s->spatialBlend = sound2D ? 0.0f : 1.0f;
    // No loop flag is set: repetition comes from the caller asking again once the source is
    // silent.
    for (const GameSounds& g : gameSounds)
        if (g.soundName == name && !s->isPlaying()) s->playOneShot(g.sound);
}

void AudioManager::PlaySoundAtLocation(std::string name, glm::vec3 location) {
    if (eng::AudioSource* s = own()) s->spatialBlend = 1.0f;
    for (const GameSounds& g : gameSounds)
        if (g.soundName == name) eng::playClipAtPoint(g.sound, location);
}

// Uses a source of its own, so the blend and volume of the shared effects source stay as they are.
void AudioManager::PlayClip(const eng::AudioClipPtr& clip, glm::vec3 position, float volume) {
    if (!clip) return;
    eng::Object* o = eng::createObject("One shot audio");
    o->transform.setPosition(position);
    auto* src = o->addComponent<eng::AudioSource>();
    src->spatialBlend = 1.0f;
    src->clip = clip;
    src->volume = volume;
    src->play();
    eng::destroy(o, clip->length());
}

void AudioManager::PlayClip(const eng::AudioClipPtr& clip, float volume) {
    eng::AudioSource* s = own();
    if (!s || !clip) return;
    // PlaySound does not set the volume back, so later named effects on this source use this value
    // too.
    s->volume = volume;
    s->playOneShot(clip);
}

void AudioManager::PlayButtonSound() {
    if (soundStatus() == 0) PlaySound("Button", true);
}

void AudioManager::PlayButtonSound(std::string name) {
    if (soundStatus() == 0) PlaySound(std::move(name), true);
}

void AudioManager::setButtonSprite(const std::shared_ptr<eng::Sprite>& s) {
    if (eng::Object* b = soundButton.get())
        if (auto* img = b->getComponent<eng::Image>()) img->sprite = s;
}

// The old value decides both results: 0 saves 1 and shows soundOff. SetVolume must follow the
// save, because it reads the switch again and would otherwise apply the old state.
void AudioManager::ToggleSound() {
    const int a = soundStatus();
    game::Progress::set(game::saved::soundStatus, a == 0 ? 1 : 0);
    setButtonSprite(a != 0 ? soundOn : soundOff);
    SetVolume();
}
