// Audio sources, the listener and play-at-point, driven frame by frame through the engine.
#include "engine/audio/audio.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The length in samples is seconds times the 8000 Hz rate, cut to a whole number, so 0.5 s gives
// 4000 mono samples. The name matters only to tests that use more than one clip.
eng::AudioClipPtr tone(float seconds, const char* name = "tone") {
    std::vector<float> s(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * i / 8000.0f);
    return eng::AudioClip::create(name, std::move(s), 1, 8000);
}

// One engine with a single empty scene, over the chosen audio output. The default output is set
// before the engine is built and put back after it is gone, so one test's choice does not carry
// over into the next.
struct World {
    explicit World(eng::AudioOutputKind kind = eng::AudioOutputKind::Silent) {
        eng::AudioSystem::setDefaultOutput(eng::optionsFor(kind));
        engine = std::make_unique<eng::Engine>();
        engine->sceneManager().registerScene("S", 0, nullptr);
        engine->loadSceneNow("S");
    }
    ~World() {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // engine would still be alive when the default output changes.
        engine.reset();
        eng::AudioSystem::setDefaultOutput({});
    }
    eng::AudioSource* source(const char* name = "Speaker") {
        return eng::createObject(name)->addComponent<eng::AudioSource>();
    }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i)
            engine->frame(dt);
    }
    // Frames until the source falls silent.
    int framesPlaying(eng::AudioSource* s, double dt = 0.1, int limit = 1000) {
        int n = 0;
        // The limit ends the loop for a sound that never stops: a looping source gives 1000 rather
        // than hanging the test, and the caller's comparison then fails.
        while (s->isPlaying() && n < limit) {
            engine->frame(dt);
            ++n;
        }
        return n;
    }
    std::unique_ptr<eng::Engine> engine;
};

} // namespace

TEST(AudioSource, PlaysForTheClipsLengthOverItsPitchInRealTime) {
    struct Case {
        float pitch, timeScale;
        int frames; // of 0.1 s for a 1 s clip
    };
    // Expected frames are 1 s / pitch / 0.1 s: pitch 2 lasts 0.5 s, or 5 frames, and pitch 0.5
    // lasts 2 s, or 20. The time scales 0 and 0.25 still give 10, since clips run on real time.
    for (Case c : {Case{1, 1, 10}, Case{2, 1, 5}, Case{0.5f, 1, 20}, Case{1, 0, 10}, Case{1, 0.25f, 10}}) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.timeScale);
        World w;
        eng::Time::setTimeScale(c.timeScale);
        auto* s = w.source();
        s->clip = tone(1.0f);
        s->pitch = c.pitch;
        s->play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(w.framesPlaying(s), c.frames);
        // A clip that has run out reads 0 again, not its full length.
        EXPECT_EQ(s->time(), 0.0f);
    }
}

TEST(AudioSource, LoopStopTimeAndPitchZero) {
    World w;
    auto* s = w.source();
    s->clip = tone(0.5f);
    s->loop = true;
    s->play();
    // Seven frames are 0.7 s, which is once through the 0.5 s clip and 0.2 s into the second pass.
    w.frames(7);
    ASSERT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);

    // Pitch follows the field from the next frame; 0 holds the sound (a game at time scale 0).
    s->pitch = 0.0f;
    w.frames(20);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);

    s->play(); // restarts from the beginning
    EXPECT_EQ(s->time(), 0.0f);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    // The voice is given back by the stop itself; no frame runs between the two.
    EXPECT_EQ(w.engine->system<eng::AudioSystem>().device().voiceCount(), 0);
}

TEST(AudioSource, OneShotsLayerCountAsPlayingAndStopWithTheSource) {
    World w;
    auto* s = w.source();
    s->clip = tone(1.0f, "main");
    s->loop = true;
    const auto shot = tone(0.3f, "shot");
    s->playOneShot(shot, 0.5f);
    s->playOneShot(shot);
    EXPECT_TRUE(s->isPlaying());      // one-shots alone make a source "playing"
    EXPECT_EQ(s->time(), 0.0f);       // but have no part in its clip time
    // Both shots began together and last 0.3 s, hence 3 frames. Had the source's loop flag reached
    // them, the count would have run to the limit of 1000.
    EXPECT_EQ(w.framesPlaying(s), 3); // and do not loop, whatever `loop` says

    s->play();
    s->playOneShot(shot);
    // One voice for the looping clip and one for the new shot; the two earlier shots have ended
    // and no longer count.
    EXPECT_EQ(w.engine->system<eng::AudioSystem>().device().voiceCount(), 2);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(w.engine->system<eng::AudioSystem>().device().voiceCount(), 0);
}

TEST(AudioSource, SwitchedOffOrDestroyedItFallsSilent) {
    World w;
    auto* s = w.source();
    s->clip = tone(5.0f);
    s->play();
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Playing a disabled source is refused with a log line and leaves it silent; the caller gets
    // no exception.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(eng::logContains("cannot play while disabled"));

    s->setEnabled(true);
    EXPECT_FALSE(s->isPlaying()); // no play-on-awake unless asked for
    s->playOnAwake = true;
    // Switching the object off and on again is what sets off play-on-awake here, with no call to
    // play().
    s->object()->setActive(false);
    s->object()->setActive(true);
    EXPECT_TRUE(s->isPlaying());

    // A copy has the settings, not the sound.
    eng::Object* copy = eng::instantiate(s->object());
    auto* cs = copy->getComponent<eng::AudioSource>();
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->clip, s->clip);
    auto& dev = w.engine->system<eng::AudioSystem>().device();
    // The original holds one voice and the copy the other, so a copy that stayed silent would show
    // up as 1.
    EXPECT_EQ(dev.voiceCount(), 2); // the copy played on awake, being enabled with a clip

    eng::destroy(s->object());
    eng::destroy(copy);
    // The voices are counted after a frame has passed, not straight after the destroy calls.
    w.frames(1);
    EXPECT_EQ(dev.voiceCount(), 0);
}

TEST(AudioSource, ApplicationPauseHoldsEverySound) {
    World w;
    auto* s = w.source();
    s->clip = tone(1.0f);
    s->play();
    w.frames(3);
    w.engine->setApplicationPaused(true);
    // Fifty frames are 5 s, far beyond the 1 s clip, so a sound that ran on through the pause
    // would have ended by now.
    w.frames(50);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 1e-4f);
    w.engine->setApplicationPaused(false);
    // 0.3 s was played before the pause, which leaves 0.7 s, or 7 frames: the paused time is not
    // counted.
    EXPECT_EQ(w.framesPlaying(s), 7);
}

TEST(PlayClipAtPoint, TemporaryObjectPlaysIn3DThenRemovesItself) {
    World w;
    eng::Time::setTimeScale(0.0f); // cleans up on real time, paused game or not
    eng::Object* o = eng::playClipAtPoint(tone(0.5f), {1, 2, 3}, 0.7f);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, "One shot audio");
    EXPECT_EQ(o->transform.position(), glm::vec3(1, 2, 3));
    auto* s = o->getComponent<eng::AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->spatialBlend, 1.0f);
    EXPECT_EQ(s->volume, 0.7f);
    EXPECT_TRUE(s->isPlaying());
    // The object deletes itself later, when the raw pointer would dangle. The Ref can still be
    // asked then and gives null.
    eng::Ref<eng::Object> ref(o);
    // After 0.4 s of the 0.5 s clip the object must still exist; the fifth frame ends the sound
    // and removes the object within that same frame.
    w.frames(4);
    EXPECT_TRUE(ref.get());
    w.frames(1);
    EXPECT_FALSE(ref.get());
    // Without a clip there is nothing to play, and the caller gets null, so the result needs a
    // check before use.
    EXPECT_EQ(eng::playClipAtPoint(nullptr, {}, 1.0f), nullptr);
}

TEST(AudioListener, VolumeIsGlobalClampedAndFreshPerEngine) {
    {
        // The inner scope ends the first engine with the volume left at 0, so the 1 read under the
        // second engine can't be a leftover.
        World w;
        EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
        eng::AudioListener::setVolume(0.25f);
        EXPECT_EQ(eng::AudioListener::volume(), 0.25f);
        eng::AudioListener::setVolume(3.0f);
        EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
        eng::AudioListener::setVolume(-1.0f);
        EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    }
    World w;
    EXPECT_EQ(eng::AudioListener::volume(), 1.0f);
}

// The rest needs OpenAL's mix: rendered offline through a loopback output.
TEST(AudioListener, HearsFromItsObjectAndScalesEverything) {
    World w(eng::AudioOutputKind::Loopback);
    auto& dev = w.engine->system<eng::AudioSystem>().device();
    if (dev.silent()) GTEST_SKIP() << "OpenAL loopback rendering is not available";
    auto* ear = eng::createObject("Camera")->addComponent<eng::AudioListener>();
    auto* s = w.source();
    s->clip = tone(2.0f);
    s->loop = true;
    s->spatialBlend = 1.0f;
    // With the listener unturned, +x is its right-hand side, so the right channel should be the
    // louder one.
    s->object()->transform.setPosition({4, 0, 0});
    s->play();

    // Gives the RMS level of the left and right channels. The output is interleaved stereo, so
    // even samples are left and odd ones right, and each sum is divided by the 4096 frames
    // rendered.
    auto levels = [&] {
        // A frame of zero length lets the engine pass on changed poses and volumes without moving
        // the game's clock.
        w.frames(1, 0.0);
        dev.render(4096); // let OpenAL's parameter fade settle
        const auto out = dev.render(4096);
        double l = 0, r = 0;
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            l += out[i] * out[i];
            r += out[i + 1] * out[i + 1];
        }
        return std::pair{std::sqrt(l / 4096), std::sqrt(r / 4096)};
    };
    auto [l1, r1] = levels();
    EXPECT_GT(r1, 2 * l1);

    ear->object()->transform.setEulerAngles({0, 180, 0}); // turned round: the source is on the left
    auto [l2, r2] = levels();
    EXPECT_GT(l2, 2 * r2);

    eng::AudioListener::setVolume(0.0f);
    auto [l3, r3] = levels();
    EXPECT_LT(l3 + r3, 1e-4);
}

// The player's music and effects volumes scale their own sources only, playing or started later.
TEST(AudioGroups, EachGroupVolumeScalesItsOwnSourcesOnly) {
    World w(eng::AudioOutputKind::Loopback);
    auto& dev = w.engine->system<eng::AudioSystem>().device();
    if (dev.silent()) GTEST_SKIP() << "OpenAL loopback rendering is not available";
    eng::createObject("Camera")->addComponent<eng::AudioListener>();
    auto* music = w.source();
    music->group = eng::AudioGroup::Music;
    auto* effect = w.source();
    // Both sources share the same tone settings, so either one alone should measure the same
    // level. Looping keeps them sounding through every measurement, however much is rendered.
    for (auto* s : {music, effect}) {
        s->clip = tone(2.0f);
        s->loop = true;
    }
    auto level = [&] {
        w.frames(1, 0.0);
        dev.render(4096); // let OpenAL's parameter fade settle
        const auto out = dev.render(4096);
        double sum = 0;
        for (float v : out) sum += double(v) * v;
        return std::sqrt(sum / double(out.size()));
    };
    music->play();
    const double full = level();
    // The later checks compare against multiples of this level, so with a silent mix they would
    // prove nothing.
    ASSERT_GT(full, 1e-3);
    eng::setGroupVolume(eng::AudioGroup::Effects, 0.0f);
    EXPECT_NEAR(level(), full, full * 0.02) << "the effects volume leaves music alone";
    eng::setGroupVolume(eng::AudioGroup::Music, 0.5f);
    EXPECT_NEAR(level(), full * 0.5, full * 0.05);
    // A group's volume must also reach a source that starts after it was set, so the level stays
    // that of the music alone.
    effect->play(); // started while its group is silent
    EXPECT_NEAR(level(), full * 0.5, full * 0.05);
    eng::setGroupVolume(eng::AudioGroup::Music, 0.0f);
    eng::setGroupVolume(eng::AudioGroup::Effects, 1.0f);
    EXPECT_NEAR(level(), full, full * 0.02) << "the effect alone, at full volume";
    eng::setGroupVolume(eng::AudioGroup::Effects, 7.0f);
    EXPECT_EQ(eng::groupVolume(eng::AudioGroup::Effects), 1.0f) << "clamped";
    // Music was left at 0 and Effects is already at 1 through the clamp, so this leaves both
    // groups at full volume.
    eng::setGroupVolume(eng::AudioGroup::Music, 1.0f);
}
