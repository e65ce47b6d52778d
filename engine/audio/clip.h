#pragma once
// Audio clips: immutable PCM held in memory, shared by every source that plays them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class AudioClip;
/// Clips are shared assets; fields that name a clip hold one of these (empty = no clip).
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    /// Interleaved float samples in [-1, 1] (values outside are clamped on output).
    /// Returns an empty pointer, with a log line, for a channel count other than 1 or 2,
    /// a sample rate outside 1000..384000 Hz, or a sample count that is not a whole
    /// number of frames.
    static AudioClipPtr create(std::string name, std::vector<float> samples, int channels, int sampleRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    /// Number of sample frames (one sample per channel).
    std::int64_t frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    /// Length in seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(frames()) / sampleRate_); }
    std::span<const float> samples() const { return samples_; }
    /// Unique for the life of the process; the output layer keys its buffers by it.
    std::uint64_t id() const { return id_; }

  private:
    AudioClip() = default;
    std::string name_;
    std::vector<float> samples_;
    int channels_ = 1;
    int sampleRate_ = 44100;
    std::uint64_t id_ = 0;
};

/// Peak and RMS of a block of samples, for level checks.
struct AudioLevels {
    float peak = 0;                    ///< largest absolute sample
    float rms = 0;                     ///< root mean square over all samples
    std::int64_t nonSilentSamples = 0; ///< samples with |x| above the threshold given
};
AudioLevels measureLevels(std::span<const float> samples, float silenceThreshold = 1e-4f);

} // namespace eng
