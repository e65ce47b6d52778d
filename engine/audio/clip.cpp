/*
 * Builds the clip objects that the audio device plays, and measures blocks of samples. create()
 * checks its input before it allocates, so an existing clip has whole frames and a rate in range;
 * measureLevels() works on raw samples and needs no clip.
 */
#include "engine/audio/clip.h"

#include "engine/core/log.h"

#include <atomic>
#include <cmath>

namespace eng {

AudioClipPtr AudioClip::create(std::string name, std::vector<float> samples, int channels, int sampleRate) {
    if (channels != 1 && channels != 2) {
        log("AudioClip '" + name + "': unsupported channel count " + std::to_string(channels));
        return {};
    }
    if (sampleRate < 1000 || sampleRate > 384000) {
        log("AudioClip '" + name + "': unsupported sample rate " + std::to_string(sampleRate));
        return {};
    }
    // Relies on the channel check above, since a count of 0 would divide by zero. Five samples in
    // 2 channels leave 1 over and fail; an empty list passes.
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        log("AudioClip '" + name + "': " + std::to_string(samples.size()) +
            " samples is not a whole number of " + std::to_string(channels) + "-channel frames");
        return {};
    }
    static std::atomic<std::uint64_t> nextId{1};
    // The constructor is private, so make_shared could not reach it.
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->samples_ = std::move(samples);
    clip->channels_ = channels;
    clip->sampleRate_ = sampleRate;
    // Ids start at 1, so 0 can stand for no clip.
    clip->id_ = nextId++;
    return clip;
}

AudioLevels measureLevels(std::span<const float> samples, float silenceThreshold) {
    AudioLevels lv;
    double sum = 0;
    for (float s : samples) {
        const float a = std::fabs(s);
        if (a > lv.peak) lv.peak = a;
        if (a > silenceThreshold) ++lv.nonSilentSamples;
        sum += static_cast<double>(s) * s;
    }
    // {0.5, -0.5} gives a sum of 0.5, a mean of 0.25 and an RMS of 0.5.
    if (!samples.empty()) lv.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
    return lv;
}

} // namespace eng
