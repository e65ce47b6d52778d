/*
 * Checks that music, button effects, the listener and the train's engine loop obey the saved
 * "soundStatus" switch, where 1 means off and 0 means on. Sound builds a scene with an
 * AudioManager on silent output, and the tests then change settings or call the manager and read
 * back volumes, sprites and voice counts. Train adds a looping source with a Zombie_Sounds set on
 * top of a Sound without music. Settings, the listener volume and the random seed are reached
 * through static calls, so each test sets those it depends on before the step it checks.
 */
#include "tests/support/case_name.h"
#include "game/audio/audio_manager.h"
#include "game/audio/zombie_sounds.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/storage/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Builds a mono sine clip at 8000 samples a second, so 0.2 s gives 1600 samples. Real samples with
// a known length let the tests read a playing position.
eng::AudioClipPtr tone(float seconds, const char* name) {
    std::vector<float> s(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.3f * float(i));
    return eng::AudioClip::create(name, std::move(s), 1, 8000);
}

// A scene with an audio manager (music, a "Button" and a "Checkpoint" effect, a sound button)
// on the silent output; "soundStatus" (and the master volume "Sound", when given) is set before
// the scene starts.
struct Sound {
    eng::Engine* engine = nullptr;
    std::unique_ptr<eng::Engine> owned;
    AudioManager* am = nullptr;
    eng::Image* buttonImage = nullptr;
    std::shared_ptr<eng::Sprite> on = std::make_shared<eng::Sprite>(), off = std::make_shared<eng::Sprite>();

    // The order matters: the silent output must be the default before the engine is built, and the
    // settings must be open and filled before the manager starts. The closing frame lets the
    // manager start with its clips, button and caption already assigned.
    explicit Sound(int soundStatus, bool music = true, std::optional<float> master = {}) {
        eng::AudioSystem::setDefaultOutput(eng::optionsFor(eng::AudioOutputKind::Silent));
        eng::Settings::openInMemory();
        eng::Settings::setInt("soundStatus", soundStatus);
        // Left unwritten when no master is given, so that tests can also cover a missing "Sound"
        // key.
        if (master) eng::Settings::setFloat("Sound", *master);
        owned = std::make_unique<eng::Engine>();
        engine = owned.get();
        engine->sceneManager().registerScene("S", 0, nullptr);
        engine->loadSceneNow("S");
        eng::Object* o = eng::createObject("Audio");
        o->addComponent<eng::AudioSource>();
        am = o->addComponent<AudioManager>();
        if (music) am->backgroundMusic = tone(2.0f, "music");
        am->gameSounds = {{"Button", tone(0.2f, "button")}, {"Checkpoint", tone(0.3f, "chime")}};
        eng::Object* b = eng::createObject("SoundButton");
        buttonImage = b->addComponent<eng::Image>();
        am->soundButton = b;
        am->soundOn = on;
        am->soundOff = off;
        am->soundText = eng::createObject("Caption")->addComponent<eng::Text>();
        frames(1);
    }
    // Drops the engine first, while the settings are still open and the silent output is still the
    // default, then undoes both for the next test.
    ~Sound() {
        owned.reset();
        eng::Settings::close();
        eng::AudioSystem::setDefaultOutput({});
    }
    // Each frame advances 0.05 s, so frames(3) is 0.15 s of play.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0.05);
    }
    int voices() { return engine->system<eng::AudioSystem>().device().voiceCount(); }
};

TEST(AudioSoundOff, MutesMusicAndButtonsButNotOtherEffects) {
    Sound s(1);
    ASSERT_TRUE(s.am->BGsource);
    EXPECT_EQ(s.am->soundText->text, "Sounds : Off");
    EXPECT_EQ(s.buttonImage->sprite, s.off);
    // Checked over several frames because the volume has to stay at zero, not just begin there.
    for (int i = 0; i < 3; ++i) {
        s.frames(1);
        EXPECT_EQ(s.am->BGsource->volume, 0.0f);
    }
    // Comparing against a count taken beforehand keeps voices that already exist out of the
    // result. Both the default and the named button effect must add none.
    const int before = s.voices();
    s.am->PlayButtonSound();
    s.am->PlayButtonSound("Checkpoint");
    EXPECT_EQ(s.voices(), before);
    s.am->PlaySound("Checkpoint", true); // objective effects do not ask the setting
    EXPECT_EQ(s.voices(), before + 1);
}

TEST(AudioSoundOn, MusicAtItsVolumeAndButtonsPlay) {
    Sound s(0);
    EXPECT_EQ(s.am->soundText->text, "Sounds : On");
    EXPECT_EQ(s.buttonImage->sprite, s.on);
    s.frames(2);
    EXPECT_EQ(s.am->BGsource->volume, 0.5f);
    EXPECT_TRUE(s.am->BGsource->isPlaying());
    EXPECT_EQ(s.am->BGMusic->name, "Background Music");
    const int before = s.voices();
    s.am->PlayButtonSound();
    EXPECT_EQ(s.voices(), before + 1);
    // Switched off mid-scene: the next frame mutes the music.
    eng::Settings::setInt("soundStatus", 1);
    // Writing the setting does not touch the source by itself; a frame has to run for the manager
    // to pick it up.
    s.frames(1);
    EXPECT_EQ(s.am->BGsource->volume, 0.0f);
}

TEST(AudioSoundOn, NoMusicClipMakesNoMusicObject) {
    Sound s(0, false);
    s.frames(2);
    EXPECT_FALSE(s.am->BGMusic);
    EXPECT_EQ(eng::activeScene()->find("Background Music"), nullptr);
}

// No frame runs between a toggle and its checks, so ToggleSound itself must update the setting,
// the sprite and the listener.
TEST(AudioToggle, FlipsTheSettingSpriteAndListener) {
    Sound s(0);
    s.am->ToggleSound();
    EXPECT_EQ(eng::Settings::getInt("soundStatus"), 1);
    EXPECT_EQ(s.buttonImage->sprite, s.off);
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    s.am->ToggleSound();
    EXPECT_EQ(eng::Settings::getInt("soundStatus"), 0);
    EXPECT_EQ(s.buttonImage->sprite, s.on);
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
    EXPECT_EQ(s.am->soundText->text, "Sounds : On"); // the caption is left alone
}

// The listener carries the effects and the horn, which do not ask the setting themselves: with
// sound off it is silent from the scene's start and after each toggle; with sound on it is the
// master volume.
struct ListenerCase {
    const char* name;
    int soundStatus;
    std::optional<float> master;
    float atStart, afterToggle, afterSecondToggle;
};

class AudioListenerVolume : public ::testing::TestWithParam<ListenerCase> {};

TEST_P(AudioListenerVolume, SilentWithSoundOffElseTheMasterVolume) {
    const ListenerCase& c = GetParam();
    // No row of the table expects 0.5, so a manager that left the listener alone at the start
    // would fail every case.
    eng::AudioListener::setVolume(0.5f); // whatever the previous scene left
    Sound s(c.soundStatus, true, c.master);
    EXPECT_EQ(eng::AudioListener::volume(), c.atStart);
    s.am->ToggleSound();
    EXPECT_EQ(eng::AudioListener::volume(), c.afterToggle);
    s.am->ToggleSound();
    EXPECT_EQ(eng::AudioListener::volume(), c.afterSecondToggle);
}

// A missing master volume counts as 1. With sound off and a master of 0.6 the listener goes 0,
// 0.6, 0; starting with sound on gives the reverse, 0.6, 0, 0.6.
INSTANTIATE_TEST_SUITE_P(Table, AudioListenerVolume,
                         ::testing::Values(ListenerCase{"SoundOffWithoutAMasterVolume", 1, std::nullopt, 0.0f, 1.0f, 0.0f},
                                           ListenerCase{"SoundOffWithAMasterVolume", 1, 0.6f, 0.0f, 0.6f, 0.0f},
                                           ListenerCase{"SoundOnWithAMasterVolume", 0, 0.6f, 0.6f, 0.0f, 0.6f},
                                           ListenerCase{"SoundOnWithoutAMasterVolume", 0, std::nullopt, 1.0f, 0.0f, 1.0f}),
                         test_support::caseName);

// The saved music and effects volumes take hold when the manager sets the volume; the music plays as music.
TEST(AudioVolumes, TheSavedMusicAndEffectsVolumesApplyUnderTheSoundSwitch) {
    Sound s(0);
    EXPECT_EQ(eng::groupVolume(eng::AudioGroup::Music), 1.0f) << "none saved: full volume";
    eng::Settings::setFloat("musicVolume", 0.3f);
    eng::Settings::setFloat("effectsVolume", 0.7f);
    // The volumes were saved after the scene had started, so they reach the groups only through
    // this call.
    s.am->SetVolume(); // what the manager does when it is made
    EXPECT_FLOAT_EQ(eng::groupVolume(eng::AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(eng::groupVolume(eng::AudioGroup::Effects), 0.7f);
    ASSERT_NE(s.am->BGsource.get(), nullptr);
    EXPECT_EQ(s.am->BGsource->group, eng::AudioGroup::Music);
    EXPECT_EQ(s.am->getComponent<eng::AudioSource>()->group, eng::AudioGroup::Effects);
    // The switch acts on the listener and leaves the group volumes as they are, which is why the
    // music group still reads 0.3 afterwards.
    s.am->ToggleSound(); // the switch still silences everything, and keeps the volumes
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    EXPECT_FLOAT_EQ(eng::groupVolume(eng::AudioGroup::Music), 0.3f);
}

// The train's engine loop on its own source.
struct Train {
    // Must stay the first member: members are built in order, and the source below needs the scene
    // that Sound loads. Sound is on and there is no music.
    Sound s{0, false};
    eng::AudioSource* src = eng::createObject("Loco")->addComponent<eng::AudioSource>();
    Zombie_Sounds set;
    Train() {
        set.idle = tone(1.0f, "idle");
        set.running = tone(1.0f, "running");
        set.brake = tone(1.0f, "brake");
        // Volume and pitch are ranges from which a value is picked when a clip starts, so tests
        // check bounds instead of exact numbers.
        set.volume = {0.4f, 0.9f};
        set.pitch = {0.8f, 1.2f};
    }
};

// The Play_ calls are made repeatedly, as in a frame loop. Only a change of clip may restart the
// source and pick a new volume and pitch; asking for the clip already playing must leave all three
// alone.
TEST(TrainSounds, ClipChangeRestartsWithFreshPicksSameClipRunsOn) {
    Train t;
    eng::Random::seed(7);
    t.set.Play_Idle(t.src, true);
    EXPECT_EQ(t.src->clip, t.set.idle);
    EXPECT_TRUE(t.src->isPlaying());
    EXPECT_TRUE(t.src->loop);
    t.s.frames(3);

    t.set.Play_Running(t.src, true);
    EXPECT_EQ(t.src->clip, t.set.running);
    EXPECT_EQ(t.set.soundClip, t.set.running);
    EXPECT_LT(t.src->time(), 0.01f); // started afresh
    const float vol = t.src->volume, pitch = t.src->pitch;
    EXPECT_GE(vol, 0.4f);
    EXPECT_LE(vol, 0.9f);
    EXPECT_GE(pitch, 0.8f);
    EXPECT_LE(pitch, 1.2f);

    // Five frames make 0.25 s of play, so a time above 0.2 rules out a restart on each call, which
    // would keep it near zero.
    for (int i = 0; i < 5; ++i) {
        t.s.frames(1);
        t.set.Play_Running(t.src, true);
    }
    EXPECT_EQ(t.src->volume, vol);
    EXPECT_EQ(t.src->pitch, pitch);
    EXPECT_GT(t.src->time(), 0.2f); // kept running

    // Back to idle: a fresh pick again (not the running one's values).
    t.set.Play_Idle(t.src, true);
    EXPECT_EQ(t.src->clip, t.set.idle);
    // One differing value is enough, since two separate picks could agree on either volume or
    // pitch.
    EXPECT_TRUE(t.src->volume != vol || t.src->pitch != pitch);
}

// Sound off and a zero time scale must both mute. No frame runs, so the very first Play_ call has
// to start the loop at volume zero, and the change to the idle clip must not let a picked volume
// through.
TEST(TrainSounds, MutedWithSoundOffOrPausedFromTheFirstFrame) {
    for (bool paused : {false, true}) {
        Train t;
        if (paused) eng::Time::setTimeScale(0.0f);
        else eng::Settings::setInt("soundStatus", 1);
        t.set.Play_Brake(t.src, true);
        EXPECT_TRUE(t.src->isPlaying());
        EXPECT_EQ(t.src->volume, 0.0f);
        t.set.Play_Idle(t.src, true);
        EXPECT_EQ(t.src->volume, 0.0f);
    }
}

// Muting must not stop the loop, and unmuting must raise it from zero although the clip has not
// changed, the case in which volume is otherwise left alone.
TEST(TrainSounds, LoopMutedWhilePlayingComesBackAtAPickedVolume) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "sound off");
        Train t;
        eng::Random::seed(3);
        t.set.Play_Running(t.src, true);
        t.s.frames(1);
        if (paused) eng::Time::setTimeScale(0.0f);
        else eng::Settings::setInt("soundStatus", 1);
        t.set.Play_Running(t.src, true);
        EXPECT_EQ(t.src->volume, 0.0f);
        if (paused) eng::Time::setTimeScale(1.0f);
        else eng::Settings::setInt("soundStatus", 0);
        t.s.frames(1);
        t.set.Play_Running(t.src, true);
        EXPECT_TRUE(t.src->isPlaying());
        // A restart by the last call would put the time back near zero.
        EXPECT_GT(t.src->time(), 0.05f); // the same loop, not restarted
        // Only the range is required; the volume need not equal the one picked before the mute.
        EXPECT_GE(t.src->volume, 0.4f);
        EXPECT_LE(t.src->volume, 0.9f);
    }
}

// With no clip to play, the call must return without starting the source.
TEST(TrainSounds, MissingClipPlaysNothing) {
    Train t;
    t.set.running.reset();
    t.set.Play_Running(t.src, true);
    EXPECT_FALSE(t.src->isPlaying());
}

} // namespace
