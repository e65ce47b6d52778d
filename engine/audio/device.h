#pragma once
// The audio output: a table of playing voices whose state (position in the clip,
// playing or not) the engine keeps itself, mirrored onto pooled OpenAL sources when a
// device is open. Keeping the state here means every output, including none at all,
// reports the same "is playing" and time, frame for frame.
#include "engine/audio/clip.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// How a voice sounds. Units: volume is linear gain, pitch a playback-rate factor,
/// distances world units.
struct VoiceParams {
    float volume = 1.0f;       ///< 0..1 (further scaled by the master volume)
    float pitch = 1.0f;        ///< 0..3; 0 holds the voice where it is
    float spatialBlend = 0.0f; ///< 0 = 2D (centred, no distance fall-off) .. 1 = fully 3D
    bool loop = false;
    glm::vec3 position{0.0f};   ///< world position, used as far as spatialBlend says
    int priority = 128;         ///< 0 most important .. 256 least; decides who keeps a device voice
    float minDistance = 1.0f;   ///< full volume inside this distance
    float maxDistance = 500.0f; ///< fall-off stops here
};

/// Identifies a voice; 0 is "no voice". Ids are never reused.
using VoiceId = std::uint64_t;

enum class AudioOutputKind {
    Auto,     ///< the default OpenAL device, else silent
    Silent,   ///< no device: state only
    OpenAL,   ///< the OpenAL device only (silent when it does not open, with a log line)
    Loopback, ///< OpenAL's mixer rendered on request by render(), for offline checks
};

struct AudioOutputOptions {
    AudioOutputKind kind = AudioOutputKind::Auto;
    std::string deviceName;   ///< OpenAL device name; empty = default
    int maxDeviceVoices = 32; ///< pool size of OpenAL sources; further voices play virtually
    int loopbackRate = 44100; ///< sample rate of the Loopback output
};
inline AudioOutputOptions optionsFor(AudioOutputKind kind) {
    AudioOutputOptions o;
    o.kind = kind;
    return o;
}

/// The output of one engine. Main thread only.
class AudioDevice {
  public:
    explicit AudioDevice(const AudioOutputOptions& options = {});
    explicit AudioDevice(AudioOutputKind kind) : AudioDevice(optionsFor(kind)) {}
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// True when nothing reaches a device (no device opened, or Silent was asked for).
    bool silent() const;
    /// "Silent", or the name of the OpenAL device in use.
    const std::string& outputName() const { return outputName_; }

    /// Starts `clip` at `startSeconds` into it. Returns 0 (nothing plays) for an empty clip.
    VoiceId play(const AudioClipPtr& clip, const VoiceParams& params, double startSeconds = 0.0);
    void setParams(VoiceId id, const VoiceParams& params);
    void stop(VoiceId id);
    bool isPlaying(VoiceId id) const;
    /// Position in the clip, in seconds of the clip (0 for a voice that is not playing).
    double time(VoiceId id) const;
    void setTime(VoiceId id, double seconds);

    /// Moves every voice on by `seconds` of real time times its pitch and ends the ones
    /// that ran out.
    void advance(double seconds);
    /// Pushes voice parameters and the listener to the device; call once a frame after
    /// everything has moved.
    void flush();

    /// The listener, in world space (+z forward, +y up).
    void setListener(const glm::vec3& position, const glm::quat& rotation);
    /// Master gain applied to every voice (the listener volume).
    void setMasterVolume(float volume);
    /// Holds every voice and the device (the application was paused); state stays as it was.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    /// Voices playing (audible or virtual).
    int voiceCount() const;
    /// Voices that hold a device source right now (0 when silent).
    int audibleVoiceCount() const;

    /// Loopback only: mixes `frames` frames of interleaved stereo float and advances the
    /// voices by the same time. Empty when the output is not a loopback.
    std::vector<float> render(int frames);
    int renderRate() const;

    struct Al; // OpenAL state, defined where it is used

  private:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        VoiceParams params;
        double time = 0.0; ///< seconds into the clip
        int source = -1;   ///< index into the OpenAL source pool; -1 = virtual
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void attachVirtualVoices();
    void release(Voice& v, bool stopNow);

    std::unique_ptr<Al> al_;
    using Voices = std::unordered_map<VoiceId, Voice>;
    /// Removes a voice, keeping its node for the next one played: sounds start and end all
    /// through a level, and a frame allocates nothing.
    Voices::iterator drop(Voices::iterator it);
    Voices voices_;
    std::vector<Voices::node_type> spareVoices_;
    std::string outputName_ = "Silent";
    VoiceId nextId_ = 1;
    bool paused_ = false;
    float master_ = 1.0f;
    glm::vec3 listenerPos_{0.0f};
    glm::quat listenerRot_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace eng
