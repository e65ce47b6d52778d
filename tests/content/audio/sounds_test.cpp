// The synthesised sound content: lengths, levels, clean starts and ends, seamless loops,
// and music that is a tune rather than noise. Also played through OpenAL's own mixer.
#include "content/audio/sounds.h"
#include "content/audio/synth.h"
#include "engine/audio/device.h"
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <functional>
#include <numbers>

namespace {

// name is both the label in failures and the name the clip itself must carry. minRms is the lowest
// average level accepted, and loop decides whether the ends are checked as a seam or as a fade to
// silence.
struct ClipCase {
    const char* name;
    std::function<eng::AudioClipPtr()> make;
    float minSeconds, maxSeconds;
    bool loop;
    float minRms;
};

const std::vector<ClipCase>& cases() {
    using namespace content::sounds;
    static const std::vector<ClipCase> c = {
        {"Button", button, 0.05f, 0.25f, false, 0.05f},
        {"Checkpoint", checkpoint, 0.4f, 1.2f, false, 0.05f},
        {"Checkpoint_Checker", checkpointChecker, 0.4f, 1.2f, false, 0.05f},
        {"TaskComplete", taskComplete, 0.8f, 2.5f, false, 0.08f},
        // Typed characters come 0.09 s apart; a longer tick would pile up.
        {"Typing", typing, 0.02f, 0.09f, false, 0.02f},
        {"TrainIdle", trainIdle, 1.0f, 4.0f, true, 0.08f},
        {"TrainRunning", trainRunning, 1.0f, 5.0f, true, 0.08f},
        {"TrainBrake", trainBrake, 0.8f, 3.0f, true, 0.08f},
        {"TrainHorn", trainHorn, 1.0f, 2.5f, false, 0.1f},
        {"LevelMusic", levelMusic, 8.0f, 40.0f, true, 0.08f},
    };
    return c;
}

// Samples are interleaved, so in a stereo clip the right channel of frame 3 is sample 3 * 2 + 1 =
// 7. ch must be below the clip's channel count.
std::vector<float> channel(const eng::AudioClip& clip, int ch) {
    std::vector<float> out(static_cast<size_t>(clip.frames()));
    const auto s = clip.samples();
    for (size_t f = 0; f < out.size(); ++f)
        out[f] = s[f * static_cast<size_t>(clip.channels()) + static_cast<size_t>(ch)];
    return out;
}

// A loop is seamless when the step from its last sample back to its first is no bigger
// than the steps the clip takes anyway.
bool seamless(const std::vector<float>& x) {
    std::vector<float> steps;
    steps.reserve(x.size());
    for (size_t i = 1; i < x.size(); ++i)
        steps.push_back(std::fabs(x[i] - x[i - 1]));
    // Puts only the 99th percentile in its place, without a full sort. 44100 samples have 44099
    // steps, and the index is 43658. The clip needs at least two samples, or there is no step to
    // pick.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    const float p99 = steps[steps.size() * 99 / 100];
    // The percentile is used rather than the largest step, so that one spike inside the clip
    // cannot excuse a click at the seam. The floor of 0.02 lets very smooth clips pass.
    return std::fabs(x.front() - x.back()) <= std::max(0.02f, p99);
}

// Mean spectral flatness over Hann-windowed frames: about 0.56 for white noise, far lower
// for notes.
double spectralFlatness(const std::vector<float>& x) {
    // A power of two, which the radix-2 transform below requires.
    constexpr size_t n = 2048;
    double total = 0;
    int frames = 0;
    std::vector<std::complex<double>> a(n);
    // Measures one window in four to save time, and only whole windows. One second at 44100 Hz
    // gives six, starting at 0, 8192 and so on up to 40960.
    for (size_t start = 0; start + n <= x.size(); start += n * 4) {
        // The window fades both ends to zero. Without it the cut edges would spread a note over
        // many bins and make it look more like noise.
        for (size_t i = 0; i < n; ++i)
            a[i] = x[start + i] *
                   (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1)));
        // Iterative radix-2 FFT.
        for (size_t i = 1, j = 0; i < n; ++i) {
            // Keeps j as i with its 11 bits reversed by adding one from the top bit down: i = 1,
            // 2, 3 gives j = 1024, 512, 1536. The butterflies need their input in this order.
            size_t bit = n >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            // Swaps each pair once. Without the test the second visit would undo the first.
            if (i < j) std::swap(a[i], a[j]);
        }
        for (size_t len = 2; len <= n; len <<= 1) {
            const auto w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
            for (size_t i = 0; i < n; i += len) {
                std::complex<double> wk = 1;
                for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                    // Both values are copied before either slot is overwritten, because the
                    // transform works in place.
                    const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                }
            }
        }
        // 40 Hz .. 10 kHz, where the music lives.
        const size_t lo = 2, hi = 464;
        double logSum = 0, sum = 0;
        for (size_t k = lo; k < hi; ++k) {
            // The small addition keeps the logarithm finite when a bin holds no power.
            const double p = std::norm(a[k]) + 1e-12;
            logSum += std::log(p);
            sum += p;
        }
        const double m = static_cast<double>(hi - lo);
        // Flatness is the geometric mean of the power over its arithmetic mean. A silent window
        // holds just the equal small additions and would score near 1, like noise, so it is left
        // out of the average.
        if (sum / m > 1e-8) {
            total += std::exp(logSum / m) / (sum / m);
            ++frames;
        }
    }
    // With no usable window the result is 1, the noise end of the scale, so a silent or too short
    // clip fails the upper bound set for music.
    return frames ? total / frames : 1.0;
}

} // namespace

TEST(ContentSounds, EveryClipHasItsLengthAndAHealthyLevel) {
    for (const ClipCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const eng::AudioClipPtr clip = c.make();
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        const auto lv = eng::measureLevels(clip->samples());
        EXPECT_LT(lv.peak, 0.98f) << "clips";
        EXPECT_GT(lv.peak, 0.3f) << "too quiet";
        EXPECT_GT(lv.rms, c.minRms) << "nearly silent";
        for (int ch = 0; ch < clip->channels(); ++ch) {
            const auto x = channel(*clip, ch);
            // A looping clip may start and end at any level as long as the two meet. A one-shot
            // starts from and returns to silence, so its ends must be near zero.
            if (c.loop) {
                EXPECT_TRUE(seamless(x)) << "click at the loop point";
            } else {
                EXPECT_LT(std::fabs(x.front()), 0.01f) << "starts with a click";
                EXPECT_LT(std::fabs(x.back()), 0.01f) << "ends with a click";
            }
        }
    }
}

TEST(ContentSounds, SeamCheckTellsACutLoopFromAWholeOne) {
    auto sine = [](double cycles) {
        std::vector<float> x(44100);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 0.5f * static_cast<float>(
                              std::sin(2.0 * std::numbers::pi * cycles * static_cast<double>(i) / 44100.0));
        return x;
    };
    // At 220 whole cycles the seam is one ordinary step, at most about 0.016. With the extra
    // quarter cycle the last sample is near the peak of 0.5, and the jump back to 0 is far over
    // the 0.02 floor.
    EXPECT_TRUE(seamless(sine(220.0)));   // whole cycles
    EXPECT_FALSE(seamless(sine(220.25))); // stops a quarter cycle early
}

TEST(ContentSounds, MusicIsEightBarsOfTonalStereo) {
    const auto music = content::sounds::levelMusic();
    ASSERT_TRUE(music);
    EXPECT_EQ(music->channels(), 2);
    // 32 beats at 112 a minute are about 17.143 s, and the tolerance is one sample at 44100 Hz.
    EXPECT_NEAR(music->length(), 8 * 4 * 60.0 / 112.0,
                1.0 / 44100); // whole bars, so a beat survives the loop
    const auto left = channel(*music, 0), right = channel(*music, 1);
    EXPECT_LT(spectralFlatness(left), 0.25);
    EXPECT_NE(left, right); // really stereo

    // The same measure tells noise apart, so the bound means something.
    content::synth::Noise n(1);
    std::vector<float> noise(44100);
    for (float& x : noise)
        x = n.next();
    EXPECT_GT(spectralFlatness(noise), 0.45);
}

TEST(ContentSounds, EffectTableNamesTheAudioManagersSounds) {
    std::vector<std::string> names;
    for (const auto& e : content::sounds::effectTable()) {
        ASSERT_TRUE(e.clip) << e.name;
        EXPECT_EQ(e.clip->name(), e.name);
        names.push_back(e.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Button", "Checkpoint", "Checkpoint_Checker", "TaskComplete",
                                               "Typing"}));
}

TEST(ContentSounds, OpenAlMixOfEachClipNeitherClipsNorVanishes) {
    eng::AudioDevice dev(eng::AudioOutputKind::Loopback);
    if (dev.silent()) GTEST_SKIP() << "OpenAL loopback rendering is not available";
    // Set TANKLINE_SOUND_DIR to keep each mix as a WAV file to listen to.
    const char* keep = std::getenv("TANKLINE_SOUND_DIR");
    for (const ClipCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto clip = c.make();
        const auto id = dev.play(clip, {});
        std::vector<float> mix;
        // The loop asks for audio until the device reports the end. Looping clips have to end too,
        // since they are played with the default options.
        while (dev.isPlaying(id)) {
            const auto block = dev.render(4096);
            mix.insert(mix.end(), block.begin(), block.end());
        }
        const auto tail = dev.render(1024);
        mix.insert(mix.end(), tail.begin(), tail.end());
        // The mix is interleaved stereo, hence the division by 2. The last block and the tail can
        // add up to 4096 + 1024 frames, about 0.12 s at 44100 Hz, which the tolerance of 0.2
        // covers.
        EXPECT_NEAR(static_cast<double>(mix.size()) / 2 / dev.renderRate(), clip->length(), 0.2);
        const auto lv = eng::measureLevels(mix);
        EXPECT_LT(lv.peak, 0.98f);
        // Half the clip's own bound, because the silence after a short clip lowers the average
        // over the whole mix.
        EXPECT_GT(lv.rms, c.minRms * 0.5f);
        if (keep) {
            const auto out = eng::AudioClip::create(c.name, mix, 2, dev.renderRate());
            eng::writeWav(std::string(keep) + "/" + c.name + ".wav", *out);
        }
    }
}
