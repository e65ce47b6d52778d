/*
 * Builds a WAV image in memory from an AudioClip and writes it out whole, and parses such files
 * back into interleaved floats. Multi-byte values go through the put and get helpers one byte at a
 * time, lowest first, so the machine's byte order does not matter. The reader loads the whole
 * file, walks its chunks, remembers the format chunk and returns at the data chunk, which
 * therefore has to come later.
 */
#include "engine/audio/wav.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {
namespace {

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
std::uint32_t get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::int16_t toPcm16(float s) {
    // NaN has to go before the clamp, whose comparisons all fail on it and would let it through to
    // lround.
    if (!(s == s)) s = 0; // NaN
    s = std::clamp(s, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(s * 32767.0f));
}

// `error` may be null, and the reason is then dropped.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

} // namespace

bool writeWav(const std::string& path, const AudioClip& clip, WavSamples format) {
    const auto samples = clip.samples();
    const bool isFloat = format == WavSamples::Float32;
    const std::uint16_t sampleBytes = isFloat ? 4 : 2;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * sampleBytes);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own tag and itself: the 44-byte header less 8, plus the data.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, isFloat ? 3 : 1); // IEEE float or integer PCM
    put16(out, static_cast<std::uint16_t>(clip.channels()));
    put32(out, static_cast<std::uint32_t>(clip.sampleRate()));
    // Bytes per second, then bytes per frame: 44100 Hz stereo in 16 bits gives 176400 and 4.
    put32(out, static_cast<std::uint32_t>(clip.sampleRate() * clip.channels() * sampleBytes));
    put16(out, static_cast<std::uint16_t>(clip.channels() * sampleBytes));
    put16(out, static_cast<std::uint16_t>(sampleBytes * 8));
    out += "data";
    put32(out, dataBytes);
    for (float s : samples) {
        if (isFloat) {
            std::uint32_t bits;
            std::memcpy(&bits, &s, 4);
            put32(out, bits);
        } else {
            put16(out, static_cast<std::uint16_t>(toPcm16(s)));
        }
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f || !f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
        log("writeWav: cannot write '" + path + "'");
        return false;
    }
    return true;
}

std::optional<WavData> readWav(const std::string& path, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        fail(error, "cannot open '" + path + "'");
        return std::nullopt;
    }
    f.seekg(0, std::ios::end);
    // tellg gives -1 on failure; that becomes an empty buffer, which the header check below
    // rejects.
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(f.tellg(), 0)), '\0');
    f.seekg(0);
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes really read, so a short read does not leave zeros at the end to be
    // taken for samples.
    bytes.resize(static_cast<size_t>(f.gcount()));
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        fail(error, "'" + path + "' is not a RIFF/WAVE file");
        return std::nullopt;
    }

    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFmt = false;
    size_t pos = 12;
    // A chunk is a 4-byte tag and a 4-byte size, then its body. Requiring the whole head keeps `n
    // - body` from going below zero.
    while (pos + 8 <= n) {
        const unsigned char* chunk = b + pos;
        const std::uint32_t size = get32(chunk + 4);
        const size_t body = pos + 8;
        const size_t avail = n - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) break;
            format = get16(b + body);
            channels = get16(b + body + 2);
            rate = get32(b + body + 4);
            bits = get16(b + body + 14);
            // WAVE_FORMAT_EXTENSIBLE: the real format is the first two bytes of the sub-format GUID.
            if (format == 0xFFFE) {
                if (size < 40 || avail < 40) break;
                format = get16(b + body + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFmt) {
                fail(error, "'" + path + "': data chunk before the format chunk");
                return std::nullopt;
            }
            const bool isFloat = format == 3;
            if (!((format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                  (isFloat && (bits == 32 || bits == 64)))) {
                fail(error, "'" + path + "': unsupported sample format " + std::to_string(format) + "/" +
                                std::to_string(bits) + " bits");
                return std::nullopt;
            }
            // Zero channels would make frameBytes zero and the division below impossible.
            if (channels < 1 || channels > 8 || rate == 0) {
                fail(error, "'" + path + "': bad channel count or sample rate");
                return std::nullopt;
            }
            const size_t bytesPerSample = static_cast<size_t>(bits / 8);
            const size_t frameBytes = bytesPerSample * static_cast<size_t>(channels);
            // A writer that has not closed its file yet may still have 0 (or a guess) in the size field.
            const size_t dataBytes = (size == 0 || size > avail) ? avail : size;
            // Drops a partial frame at the end: 10 bytes of 16-bit stereo, at 4 bytes a frame,
            // give 2 frames.
            const size_t frames = dataBytes / frameBytes;
            WavData out;
            out.channels = channels;
            out.sampleRate = static_cast<int>(rate);
            out.samples.resize(frames * static_cast<size_t>(channels));
            const unsigned char* p = b + body;
            for (float& s : out.samples) {
                if (isFloat && bits == 32) {
                    std::uint32_t u = get32(p);
                    float v;
                    std::memcpy(&v, &u, 4);
                    s = v;
                } else if (isFloat) {
                    std::uint64_t u =
                        static_cast<std::uint64_t>(get32(p)) | static_cast<std::uint64_t>(get32(p + 4)) << 32;
                    double v;
                    std::memcpy(&v, &u, 8);
                    s = static_cast<float>(v);
                } else if (bits == 8) {
                    // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255
                    // about 0.992.
                    s = (static_cast<float>(p[0]) - 128.0f) / 128.0f;
                } else if (bits == 16) {
                    // The cast to a signed type restores the sign, so 0xFFFF is -1. As the writer
                    // scales by 32767, a written 1.0 reads back as 32767/32768.
                    s = static_cast<float>(static_cast<std::int16_t>(get16(p))) / 32768.0f;
                } else if (bits == 24) {
                    // The three bytes go to the top of the word so that their sign bit lands in
                    // bit 31, and the shift back down extends it: FF FF FF becomes 0xFFFFFF00,
                    // then -1.
                    std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                               static_cast<std::uint32_t>(p[1]) << 16 |
                                                               static_cast<std::uint32_t>(p[2]) << 24) >>
                                     8;
                    s = static_cast<float>(v) / 8388608.0f;
                } else {
                    s = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(get32(p))) /
                                           2147483648.0);
                }
                p += bytesPerSample;
            }
            return out;
        }
        // Chunks are padded to an even size.
        const size_t next = body + static_cast<size_t>(size) + (size & 1u);
        // Where size_t has 32 bits a huge size can wrap the sum; stopping then keeps the walk from
        // going backwards.
        if (next <= pos) break;
        pos = next;
    }
    fail(error, "'" + path + "': no " + std::string(haveFmt ? "data" : "format") + " chunk");
    return std::nullopt;
}

} // namespace eng
