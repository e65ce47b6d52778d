// The audio output layer: voice state without a device, and OpenAL's real mix rendered
// offline through a loopback device.
#include "engine/audio/device.h"
#include "tests/support/alloc_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

eng::AudioClipPtr tone(float seconds, float hz = 440.0f, float amp = 0.5f, int rate = 44100) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amp * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) /
                              static_cast<float>(rate));
    return eng::AudioClip::create("tone", std::move(s), 1, rate);
}

eng::AudioOutputKind silent() {
    return eng::AudioOutputKind::Silent;
}

// Runs frames of `dt` until the voice stops; returns the seconds it was heard to play.
double playedFor(eng::AudioDevice& dev, eng::VoiceId id, double dt, double limit = 60.0) {
    double t = 0.0;
    while (dev.isPlaying(id) && t < limit) {
        dev.advance(dt);
        t += dt;
    }
    return t;
}

} // namespace

TEST(AudioClip, RejectsMalformedSampleData) {
    EXPECT_FALSE(eng::AudioClip::create("x", std::vector<float>(10), 3, 44100));
    EXPECT_FALSE(eng::AudioClip::create("x", std::vector<float>(11), 2, 44100));
    EXPECT_FALSE(eng::AudioClip::create("x", std::vector<float>(10), 1, 0));
    auto c = eng::AudioClip::create("x", std::vector<float>(44100), 2, 22050);
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->length(), 1.0f);
    EXPECT_EQ(c->frames(), 22050);
}

TEST(AudioDeviceSilent, VoiceEndsAfterLengthOverPitch) {
    struct Case {
        float pitch;
        double expected;
    };
    for (Case c : {Case{1.0f, 1.0}, Case{2.0f, 0.5}, Case{0.5f, 2.0}}) {
        eng::AudioDevice dev(silent());
        ASSERT_TRUE(dev.silent());
        eng::VoiceParams p;
        p.pitch = c.pitch;
        const auto id = dev.play(tone(1.0f), p);
        EXPECT_NEAR(playedFor(dev, id, 0.01), c.expected, 0.011) << "pitch " << c.pitch;
    }
}

TEST(AudioDeviceSilent, LoopWrapsStopEndsAndPitchZeroHolds) {
    eng::AudioDevice dev(silent());
    eng::VoiceParams p;
    p.loop = true;
    const auto id = dev.play(tone(0.5f), p);
    for (int i = 0; i < 7; ++i)
        dev.advance(0.1);
    ASSERT_TRUE(dev.isPlaying(id));
    EXPECT_NEAR(dev.time(id), 0.2, 1e-6); // 0.7 s into a 0.5 s loop

    p.pitch = 0.0f;
    dev.setParams(id, p);
    dev.advance(5.0);
    EXPECT_NEAR(dev.time(id), 0.2, 1e-6);

    dev.stop(id);
    EXPECT_FALSE(dev.isPlaying(id));
    EXPECT_EQ(dev.time(id), 0.0);
    EXPECT_EQ(dev.voiceCount(), 0);
}

TEST(AudioDeviceSilent, PausedDeviceHoldsEveryVoice) {
    eng::AudioDevice dev(silent());
    const auto id = dev.play(tone(1.0f), {});
    dev.advance(0.25);
    dev.setPaused(true);
    dev.advance(10.0);
    EXPECT_TRUE(dev.isPlaying(id));
    EXPECT_NEAR(dev.time(id), 0.25, 1e-6);
    dev.setPaused(false);
    dev.advance(0.25);
    EXPECT_NEAR(dev.time(id), 0.5, 1e-6);
}

TEST(AudioDeviceSilent, EmptyClipPlaysNothingAndBadParamsAreTamed) {
    eng::AudioDevice dev(silent());
    EXPECT_EQ(dev.play(nullptr, {}), 0u);
    eng::VoiceParams p;
    p.pitch = std::nanf("");
    p.volume = 7.0f;
    const auto id = dev.play(tone(1.0f), p, 99.0);
    EXPECT_NEAR(dev.time(id), 1.0, 1e-6); // clamped to the clip
    dev.advance(0.1);
    EXPECT_FALSE(dev.isPlaying(id)); // NaN pitch taken as 1
}

// Sounds start and end all through a level: once as many have played at once, starting and
// ending more allocates nothing.
TEST(AudioDeviceSilent, VoicesStartingAndEndingAllocateNothingOnceWarm) {
    if (!test_support::countsAllocations()) GTEST_SKIP() << "allocations are not counted in this build";
    eng::AudioDevice dev(silent());
    const auto clip = tone(0.1f);
    auto round = [&] {
        eng::VoiceId ids[8];
        for (auto& id : ids) id = dev.play(clip, {});
        dev.stop(ids[0]);
        dev.advance(0.2); // the others end by themselves
        for (auto id : ids) EXPECT_FALSE(dev.isPlaying(id));
    };
    round();
    const auto before = test_support::allocationsOnThisThread();
    round();
    round();
    EXPECT_EQ(test_support::allocationsOnThisThread() - before, 0u);
}

// ---- The OpenAL mix, rendered offline ---------------------------------------------

namespace {

struct Stereo {
    double left = 0, right = 0; // RMS per channel
};
Stereo rms(const std::vector<float>& s, size_t fromFrame = 0) {
    double l = 0, r = 0;
    size_t n = 0;
    for (size_t i = fromFrame * 2; i + 1 < s.size(); i += 2, ++n) {
        l += s[i] * s[i];
        r += s[i + 1] * s[i + 1];
    }
    return n ? Stereo{std::sqrt(l / n), std::sqrt(r / n)} : Stereo{};
}

class AudioLoopback : public ::testing::Test {
  protected:
    // OpenAL fades parameter changes in over its first mixing block; measure after it.
    Stereo settled() {
        dev->render(4096);
        return rms(dev->render(4410));
    }
    void SetUp() override {
        dev = std::make_unique<eng::AudioDevice>(eng::AudioOutputKind::Loopback);
        if (dev->silent()) GTEST_SKIP() << "OpenAL loopback rendering is not available";
    }
    std::unique_ptr<eng::AudioDevice> dev;
};

} // namespace

TEST_F(AudioLoopback, TwoDVoiceIsCentredAndFollowsVolumes) {
    const auto clip = tone(1.0f);
    dev->play(clip, {});
    const Stereo full = settled();
    EXPECT_GT(full.left, 0.1);
    EXPECT_NEAR(full.left, full.right, 0.02 * full.left);

    eng::VoiceParams half;
    half.volume = 0.5f;
    auto id = dev->play(clip, half);
    dev->stop(1);
    const Stereo halved = settled();
    EXPECT_NEAR(halved.left / full.left, 0.5, 0.05);

    dev->setMasterVolume(0.0f);
    const Stereo muted = settled();
    EXPECT_LT(muted.left, 1e-4);
    dev->stop(id);
}

TEST_F(AudioLoopback, ThreeDVoicePansToItsSideAndFallsOffWithDistance) {
    const auto clip = tone(1.0f);
    eng::VoiceParams p;
    p.spatialBlend = 1.0f;
    p.position = {3.0f, 0.0f, 0.0f}; // to the right of a listener at the origin looking along +z
    auto id = dev->play(clip, p);
    const Stereo right = settled();
    EXPECT_GT(right.right, 2.0 * right.left);

    // Turned around, the same voice is on the left.
    dev->setListener({0, 0, 0}, glm::angleAxis(std::numbers::pi_v<float>, glm::vec3(0, 1, 0)));
    const Stereo turned = settled();
    EXPECT_GT(turned.left, 2.0 * turned.right);

    // Ten times the minimum distance away: a tenth of the level (inverse-distance fall-off).
    dev->setListener({0, 0, 0}, glm::quat(1, 0, 0, 0));
    dev->stop(id);
    p.position = {0.0f, 0.0f, 1.0f};
    id = dev->play(clip, p);
    const double near = settled().left;
    p.position = {0.0f, 0.0f, 10.0f};
    dev->setParams(id, p);
    const double far = settled().left;
    EXPECT_NEAR(far / near, 0.1, 0.02);

    // Half blended: half way between no fall-off and full fall-off.
    p.spatialBlend = 0.5f;
    dev->setParams(id, p);
    EXPECT_NEAR(settled().left / near, 0.55, 0.05);
}

TEST_F(AudioLoopback, MixEndsWithTheClipAndPitchShortensIt) {
    eng::VoiceParams p;
    p.pitch = 2.0f;
    const auto id = dev->play(tone(0.2f), p); // 0.1 s at pitch 2
    const auto out = dev->render(8820);       // 0.2 s
    EXPECT_FALSE(dev->isPlaying(id));
    const Stereo first = rms(std::vector<float>(out.begin(), out.begin() + 2 * 4000));
    const Stereo after = rms(out, 4500);
    EXPECT_GT(first.left, 0.1);
    EXPECT_LT(after.left, 1e-3);
}

TEST_F(AudioLoopback, PoolOverflowKeepsTheImportantVoicesAudible) {
    auto options = eng::optionsFor(eng::AudioOutputKind::Loopback);
    options.maxDeviceVoices = 2;
    dev = std::make_unique<eng::AudioDevice>(options);
    eng::VoiceParams low, high;
    low.priority = 200;
    low.loop = true;
    high.priority = 10;
    const auto a = dev->play(tone(1.0f), low);
    const auto b = dev->play(tone(1.0f), low);
    const auto c = dev->play(tone(0.1f), high); // takes a device voice from a low one
    EXPECT_EQ(dev->voiceCount(), 3);
    EXPECT_EQ(dev->audibleVoiceCount(), 2);
    EXPECT_TRUE(dev->isPlaying(a) && dev->isPlaying(b) && dev->isPlaying(c));
    dev->render(8820); // c ends; the virtual voice gets a device voice back
    EXPECT_FALSE(dev->isPlaying(c));
    dev->render(441);
    EXPECT_EQ(dev->audibleVoiceCount(), 2);
    EXPECT_GT(rms(dev->render(4410)).left, 0.1);
}
