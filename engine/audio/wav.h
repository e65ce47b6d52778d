#pragma once
// RIFF/WAVE files: write clips out for listening and read back what an output wrote.
#include "engine/audio/clip.h"

#include <optional>
#include <string>

namespace eng {

/// 16-bit PCM for listening; 32-bit float keeps the samples exactly.
enum class WavSamples { Pcm16, Float32 };

/// Writes the clip. Returns false (with a log line) when the file cannot be written.
bool writeWav(const std::string& path, const AudioClip& clip, WavSamples format = WavSamples::Pcm16);

/// Interleaved float samples read from a WAV file, whatever its sample format.
struct WavData {
    std::vector<float> samples;
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames() const {
        return channels ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
};

/// Reads 8/16/24/32-bit integer PCM and 32/64-bit float WAV files, plain or extensible
/// headers. A file whose data chunk is cut short (an output still writing, or one that
/// died before fixing the header) yields the whole frames present. Returns nothing and
/// puts the reason in `error` for anything else.
std::optional<WavData> readWav(const std::string& path, std::string* error = nullptr);

} // namespace eng
