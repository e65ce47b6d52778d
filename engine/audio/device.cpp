/*
 * Plays clips as voices that run on their own clock, and lends them OpenAL sources while there are
 * enough. play() records a voice and tries to give it a source; advance() moves the clocks and
 * ends voices, and flush() writes gain, position, loop and pitch to OpenAL. A voice without a
 * source is virtual: it is unheard but keeps time, and attachVirtualVoices() can let it join in at
 * the right place later. With no output, or after the device is lost, the clocks alone run, so
 * callers see the same starts and ends.
 */
#include "engine/audio/device.h"

#include "engine/core/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace eng {
namespace {

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Play and setParams() both pass through here, so the rest of the code can count on finite values
// in range. A non-finite volume becomes 0, but a non-finite pitch becomes 1.
VoiceParams sanitize(VoiceParams p) {
    p.volume = std::clamp(finiteOr(p.volume, 0.0f), 0.0f, 1.0f);
    p.pitch = std::clamp(finiteOr(p.pitch, 1.0f), 0.0f, 3.0f);
    p.spatialBlend = std::clamp(finiteOr(p.spatialBlend, 0.0f), 0.0f, 1.0f);
    p.priority = std::clamp(p.priority, 0, 256);
    // place() divides by a distance that is at least minDistance, so this must stay above 0.
    p.minDistance = std::max(finiteOr(p.minDistance, 1.0f), 1e-3f);
    // std::clamp in place() needs its low bound no higher than its high one. With min 10 and max
    // 5, max becomes 10 and the sound has no fall-off.
    p.maxDistance = std::max(finiteOr(p.maxDistance, 500.0f), p.minDistance);
    if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.position.z))
        p.position = glm::vec3(0.0f);
    return p;
}

// A clip shorter than this cannot be told from its end.
constexpr double kEndEpsilon = 1e-6;

} // namespace

// Owns the OpenAL device, context, sources and clip buffers. Voices refer to a source by its index
// in `sources`, so entries are reused in place and not removed while the output is open.
struct AudioDevice::Al {
    // A source is owned by a voice, draining after its voice ended, or free. clipId stays set
    // while draining, which keeps sweepBuffers() from deleting a buffer that is still being heard.
    struct Source {
        ALuint id = 0;
        VoiceId owner = 0;     // 0 = free or draining
        bool draining = false; // an ended voice's tail is still sounding
        std::uint64_t clipId = 0;
    };
    struct Buffer {
        ALuint id = 0;
        // Weak, so the cache does not keep a clip alive; once it expires the buffer can go.
        std::weak_ptr<const AudioClip> clip;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 44100;
    int maxSources = 32;
    std::vector<Source> sources;
    std::unordered_map<std::uint64_t, Buffer> buffers;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice = nullptr;
    bool canDisconnect = false;

    // The order matters: OpenAL refuses to delete a buffer that is attached to a source, and the
    // context has to go before its device. This also cleans up when open() gives up halfway, with
    // the device or context still null.
    ~Al() {
        makeCurrent();
        for (auto& s : sources) {
            alSourceStop(s.id);
            alSourcei(s.id, AL_BUFFER, 0);
            alDeleteSources(1, &s.id);
        }
        for (auto& [id, b] : buffers)
            alDeleteBuffers(1, &b.id);
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    // OpenAL calls act on the current context, so public methods call this before touching sources
    // or buffers.
    void makeCurrent() const {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Returns null on failure, and the half-built object then closes what it had opened. `name` is
    // written after the last step that can fail.
    static std::unique_ptr<Al> open(const AudioOutputOptions& o, std::string& name) {
        auto al = std::make_unique<Al>();
        al->maxSources = std::max(1, o.maxDeviceVoices);
        const char* devName = o.deviceName.empty() ? nullptr : o.deviceName.c_str();
        std::vector<ALCint> attrs;
        if (o.kind == AudioOutputKind::Loopback) {
            // Loopback renders into memory instead of a sound device. It is an extension, so its
            // functions are looked up by name and each must be found.
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
            auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
                alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
            al->renderSamples =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!openLoopback || !supported || !al->renderSamples) return nullptr;
            al->device = openLoopback(nullptr);
            if (!al->device) return nullptr;
            al->loopback = true;
            // The requested rate is limited first; the device is then asked whether it can render
            // stereo floats at that rate.
            al->rate = std::clamp(o.loopbackRate, 8000, 192000);
            if (!supported(al->device, al->rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) return nullptr;
            // Plain stereo panning, so what a check measures is what a loudspeaker pair gets.
            attrs = {ALC_FORMAT_CHANNELS_SOFT,
                     ALC_STEREO_SOFT,
                     ALC_FORMAT_TYPE_SOFT,
                     ALC_FLOAT_SOFT,
                     ALC_FREQUENCY,
                     al->rate,
                     ALC_HRTF_SOFT,
                     ALC_FALSE,
                     0};
        } else {
            al->device = alcOpenDevice(devName);
            if (!al->device) return nullptr;
        }
        al->context = alcCreateContext(al->device, attrs.empty() ? nullptr : attrs.data());
        if (!al->context) return nullptr;
        al->makeCurrent();
        // Fall-off and panning are computed here (spatial blend has no OpenAL counterpart),
        // so sources sit relative to a listener fixed at the origin.
        alDistanceModel(AL_NONE);
        alListener3f(AL_POSITION, 0, 0, 0);
        // Stays at 1 because place() already multiplies the master volume into the gain of each
        // source.
        alListenerf(AL_GAIN, 1.0f);
        // Loopback needs no device pause, since render() itself returns silence while paused.
        if (!al->loopback && alcIsExtensionPresent(al->device, "ALC_SOFT_pause_device")) {
            al->pauseDevice =
                reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(al->device, "alcDevicePauseSOFT"));
            al->resumeDevice =
                reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(al->device, "alcDeviceResumeSOFT"));
        }
        al->canDisconnect = !al->loopback && alcIsExtensionPresent(al->device, "ALC_EXT_disconnect");
        const ALCchar* n = nullptr;
        if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
            n = alcGetString(al->device, ALC_ALL_DEVICES_SPECIFIER);
        // Falls back to the basic device name when the full one is absent or empty, and then to a
        // fixed name.
        if (!n || !*n) n = alcGetString(al->device, ALC_DEVICE_SPECIFIER);
        name = al->loopback ? "Loopback" : (n && *n ? n : "OpenAL");
        // Clears an error left by the setup calls, so that a later check does not mistake it for
        // its own.
        alGetError();
        return al;
    }

    // Uploads a clip once and returns the cached buffer after that. Gives 0 on failure and caches
    // nothing, so a later attempt tries again. The context must be current.
    ALuint buffer(const AudioClipPtr& clip) {
        auto it = buffers.find(clip->id());
        if (it != buffers.end()) return it->second.id;
        const auto src = clip->samples();
        std::vector<ALshort> pcm(src.size());
        for (size_t i = 0; i < src.size(); ++i) {
            const float s = std::clamp(finiteOr(src[i], 0.0f), -1.0f, 1.0f);
            // Full scale maps to 32767 on both sides, so -1 gives -32767; 0.5 gives 16383.5, which
            // rounds to 16384.
            pcm[i] = static_cast<ALshort>(std::lround(s * 32767.0f));
        }
        // OpenAL holds an error until it is read, so an old one is cleared before the calls
        // checked below.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            log("audio: cannot load clip '" + clip->name() + "' into the device");
            return 0;
        }
        buffers[clip->id()] = Buffer{id, clip};
        return id;
    }

    // Stops first, because OpenAL does not allow a buffer change on a playing source. The owning
    // voice is not told: a caller that takes a source from a voice must set that voice's index to
    // -1.
    void detach(Source& s) {
        alSourceStop(s.id);
        alSourcei(s.id, AL_BUFFER, 0);
        s.owner = 0;
        s.draining = false;
        s.clipId = 0;
    }

    bool sounding(const Source& s) const {
        ALint state = AL_STOPPED;
        alGetSourcei(s.id, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // A source no voice owns: a free one, a drained one, a new one, then a tail still sounding.
    int freeSource() {
        for (size_t i = 0; i < sources.size(); ++i) {
            auto& s = sources[i];
            // A draining source counts as free as soon as OpenAL reports that it is no longer
            // playing.
            if (s.owner == 0 && (!s.draining || !sounding(s))) {
                // Takes off the finished clip's buffer and id, so that buffer can be swept.
                if (s.draining) detach(s);
                return static_cast<int>(i);
            }
        }
        // Sources are made one at a time as needed, up to maxSources.
        if (static_cast<int>(sources.size()) < maxSources) {
            alGetError();
            ALuint id = 0;
            alGenSources(1, &id);
            if (alGetError() == AL_NO_ERROR) {
                alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
                sources.push_back(Source{id, 0, false, 0});
                return static_cast<int>(sources.size()) - 1;
            }
            maxSources = static_cast<int>(sources.size()); // the device has no more
        }
        // Last resort: cut off a tail, which matters less than a sound about to start.
        for (size_t i = 0; i < sources.size(); ++i) {
            if (sources[i].owner == 0) {
                detach(sources[i]);
                return static_cast<int>(i);
            }
        }
        // Every source belongs to a voice; the caller decides whether to take one over.
        return -1;
    }

    // Buffers of clips nobody holds any more, on no source.
    void sweepBuffers() {
        for (auto it = buffers.begin(); it != buffers.end();) {
            const bool used = std::any_of(sources.begin(), sources.end(),
                                          [&](const Source& s) { return s.clipId == it->first; });
            // Both conditions are needed: OpenAL cannot delete a buffer still on a source, and a
            // clip somebody holds may be played again without a new upload.
            if (!used && it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.id);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

AudioDevice::AudioDevice(const AudioOutputOptions& options) {
    // Room for the voices of a busy level, so starting one never rehashes.
    voices_.reserve(64);
    spareVoices_.reserve(64);
    // ... and nodes for the first of them, so the level's first sounds allocate nothing either.
    for (VoiceId k = 1; k <= 32; ++k) voices_.emplace(k, Voice{});
    // Extracting empties the map but keeps the nodes allocated. Keys 1 to 32 are placeholders;
    // play() writes the real id into a node before putting it back.
    for (VoiceId k = 1; k <= 32; ++k) spareVoices_.push_back(voices_.extract(k));
    // The voices still keep time without an output, so sounds end when they should.
    if (options.kind == AudioOutputKind::Silent) return;
    al_ = Al::open(options, outputName_);
    if (!al_) {
        outputName_ = "Silent";
        if (options.kind == AudioOutputKind::Loopback)
            log("audio: OpenAL loopback rendering is not available");
        else
            log("audio: no sound device could be opened; sound is silent");
    }
}

AudioDevice::~AudioDevice() = default;

bool AudioDevice::silent() const {
    return al_ == nullptr;
}

AudioDevice::Voice* AudioDevice::find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}
const AudioDevice::Voice* AudioDevice::find(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

namespace {

// Gain and AL-space direction of a voice heard by a listener.
struct Placement {
    float gain;
    glm::vec3 alPosition;
};

// Computes what OpenAL is given for a voice. The result is a direction of length 1, with distance
// expressed in the gain alone.
Placement place(const VoiceParams& p, float master, const glm::vec3& listenerPos,
                const glm::quat& listenerRot) {
    // Undoing the listener's rotation turns the offset into the listener's own axes, where +z is
    // straight ahead.
    const glm::vec3 rel = glm::inverse(listenerRot) * (p.position - listenerPos);
    const float d = glm::length(rel);
    // Inverse distance: with min 1 and max 500, a voice 4 units away gets 1/4 = 0.25. Beyond 500
    // it stays at 0.002, and within 1 unit it stays at 1.
    const float atten = p.minDistance / std::clamp(d, p.minDistance, p.maxDistance);
    const glm::vec3 front(0.0f, 0.0f, 1.0f);
    // At the listener's own position there is no direction to divide out, so the sound comes from
    // the front.
    const glm::vec3 dir = d > 1e-4f ? rel / d : front;
    glm::vec3 pan = front + (dir - front) * p.spatialBlend;
    const float pl = glm::length(pan);
    // The mix can cancel out: directly behind at blend 0.5, front (0,0,1) and direction (0,0,-1)
    // meet at zero, and dividing by that length would give NaN.
    pan = pl > 1e-3f ? pan / pl : front;
    // The blend moves the fall-off from none to full: at attenuation 0.25 and blend 0.5 the factor
    // is 1 - 0.75 * 0.5 = 0.625.
    const float gain = master * p.volume * (1.0f + (atten - 1.0f) * p.spatialBlend);
    // OpenAL is right-handed with -z ahead; the world is left-handed with +z ahead.
    return {gain, glm::vec3(pan.x, pan.y, -pan.z)};
}

} // namespace

// A clip gives a voice and an id even when no source or buffer can be had; it then starts as a
// virtual voice. Only an empty clip gives 0.
VoiceId AudioDevice::play(const AudioClipPtr& clip, const VoiceParams& params, double startSeconds) {
    if (!clip) return 0;
    Voice v;
    // Ids count up rather than being reused, so an id kept after its voice ended does not reach a
    // newer one.
    v.id = nextId_++;
    v.clip = clip;
    v.params = sanitize(params);
    // A start at or past the end is held at the end, so a voice that does not loop is over at the
    // next advance().
    v.time = std::clamp(std::isfinite(startSeconds) ? startSeconds : 0.0, 0.0,
                        static_cast<double>(clip->length()));
    if (al_) {
        al_->makeCurrent();
        int idx = al_->freeSource();
        if (idx < 0) {
            // Take the device voice of the least important voice, when it is less important than this one.
            Voice* victim = nullptr;
            for (auto& [oid, o] : voices_)
                if (o.source >= 0 && o.params.priority > v.params.priority &&
                    (!victim || o.params.priority > victim->params.priority))
                    victim = &o;
            // Higher numbers matter less. For a new voice at 128 with others at 200 and 256, the
            // one at 256 gives way; one at 128 would not. The loser stays in voices_ and keeps its
            // time.
            if (victim) {
                idx = victim->source;
                al_->detach(al_->sources[static_cast<size_t>(idx)]);
                victim->source = -1;
            }
        }
        if (idx >= 0) {
            const ALuint buf = al_->buffer(clip);
            // If the upload failed, v.source is still -1 and the voice runs unheard.
            if (buf) {
                auto& s = al_->sources[static_cast<size_t>(idx)];
                s.owner = v.id;
                s.draining = false;
                s.clipId = clip->id();
                v.source = idx;
                alSourcei(s.id, AL_BUFFER, static_cast<ALint>(buf));
                alSourcei(s.id, AL_LOOPING, v.params.loop ? AL_TRUE : AL_FALSE);
                // Set before the source starts, so the first sample heard is the one at the start
                // time.
                alSourcef(s.id, AL_SEC_OFFSET, static_cast<float>(v.time));
                const Placement pl = place(v.params, master_, listenerPos_, listenerRot_);
                alSourcef(s.id, AL_GAIN, pl.gain);
                alSource3f(s.id, AL_POSITION, pl.alPosition.x, pl.alPosition.y, pl.alPosition.z);
                // At pitch 0 the source is prepared but not started, which holds the voice at its
                // offset.
                if (v.params.pitch > 0.0f) {
                    alSourcef(s.id, AL_PITCH, v.params.pitch);
                    alSourcePlay(s.id);
                }
            }
        }
    }
    const VoiceId id = v.id;
    // Reusing a node from an ended voice avoids an allocation; a new node is made when none is
    // spare.
    if (spareVoices_.empty()) {
        voices_.emplace(id, std::move(v));
    } else {
        Voices::node_type node = std::move(spareVoices_.back());
        spareVoices_.pop_back();
        node.key() = id;
        node.mapped() = std::move(v);
        voices_.insert(std::move(node));
    }
    return id;
}

// Removes a voice and keeps its node for play(). Returns the following iterator, as erase() would,
// so advance() can go on with its loop. Call release() first: after this nothing remembers which
// source the voice had.
AudioDevice::Voices::iterator AudioDevice::drop(Voices::iterator it) {
    auto next = std::next(it);
    Voices::node_type node = voices_.extract(it);
    // A spare node would otherwise hold the clip, and its buffer could not be swept.
    node.mapped().clip.reset(); // the clip may go
    spareVoices_.push_back(std::move(node));
    return next;
}

// The new pitch counts from the next advance(), while OpenAL hears of the change at the next
// flush(). An unknown id is ignored.
void AudioDevice::setParams(VoiceId id, const VoiceParams& params) {
    if (Voice* v = find(id)) v->params = sanitize(params);
}

// Takes the source away from a voice, at once for stop() or with a tail for a natural end. The
// caller makes the context current.
void AudioDevice::release(Voice& v, bool stopNow) {
    if (!al_ || v.source < 0) return;
    auto& s = al_->sources[static_cast<size_t>(v.source)];
    if (stopNow) {
        al_->detach(s);
    } else {
        // Let the tail finish: the device may be a few milliseconds behind this clock.
        alSourcei(s.id, AL_LOOPING, AL_FALSE);
        // clipId is left set on purpose: the tail still needs its buffer.
        s.owner = 0;
        s.draining = true;
    }
    v.source = -1;
}

void AudioDevice::stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (al_) al_->makeCurrent();
    // The source is released while the voice still holds its index; drop() then recycles the node.
    release(it->second, true);
    drop(it);
}

bool AudioDevice::isPlaying(VoiceId id) const {
    // A voice exists until it is stopped or advance() ends it, so a virtual, paused or pitch 0
    // voice counts as playing.
    return find(id) != nullptr;
}

double AudioDevice::time(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->time : 0.0;
}

void AudioDevice::setTime(VoiceId id, double seconds) {
    Voice* v = find(id);
    if (!v) return;
    // Limited to the clip's length. The clock is set even without a source, so a virtual voice
    // later joins in from the new place.
    v->time = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, static_cast<double>(v->clip->length()));
    if (al_ && v->source >= 0) {
        al_->makeCurrent();
        alSourcef(al_->sources[static_cast<size_t>(v->source)].id, AL_SEC_OFFSET,
                  static_cast<float>(v->time));
    }
}

void AudioDevice::advance(double seconds) {
    // Written as a negated comparison so that NaN is turned away along with 0 and negative steps.
    if (paused_ || !(seconds > 0.0)) return;
    if (al_) al_->makeCurrent();
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const double len = v.clip->length();
        // Clip time runs at the pitch: 0.1 s at pitch 2 moves 0.2 s through the clip, and pitch 0
        // does not move it.
        v.time += seconds * v.params.pitch;
        if (v.params.loop) {
            // Keeps the overshoot: in a 1.5 s loop, 1.4 + 0.2 = 1.6 wraps to 0.1. A length of 0 is
            // skipped because fmod by 0 gives NaN.
            if (len > 0.0) v.time = std::fmod(v.time, len);
            ++it;
        } else if (v.time >= len - kEndEpsilon) {
            release(v, false);
            it = drop(it);
        } else {
            ++it;
        }
    }
    if (al_) {
        // Runs after ended voices have given up their sources, so waiting ones can take them in
        // the same step.
        attachVirtualVoices();
        al_->sweepBuffers();
    }
}

// Gives sources to virtual voices, most important first. A pass either attaches one voice or
// returns, so the loop ends. Needs al_ and a current context.
void AudioDevice::attachVirtualVoices() {
    for (;;) {
        Voice* best = nullptr;
        for (auto& [id, v] : voices_)
            if (v.source < 0 && (!best || v.params.priority < best->params.priority)) best = &v;
        if (!best) return;
        // Only sources nobody owns: a virtual voice never pushes a sounding one out.
        int idx = -1;
        for (size_t i = 0; i < al_->sources.size() && idx < 0; ++i) {
            auto& s = al_->sources[i];
            if (s.owner == 0 && (!s.draining || !al_->sounding(s))) idx = static_cast<int>(i);
        }
        // freeSource() is asked only while the pool has room to grow; with a full pool its last
        // step would cut off a tail.
        if (idx < 0 && static_cast<int>(al_->sources.size()) < al_->maxSources) idx = al_->freeSource();
        if (idx < 0) return;
        const ALuint buf = al_->buffer(best->clip);
        // Going on would pick the same voice again without end.
        if (!buf) return;
        auto& s = al_->sources[static_cast<size_t>(idx)];
        // Clears what a drained source still carries, its old buffer and draining flag, before the
        // new owner moves in.
        al_->detach(s);
        s.owner = best->id;
        s.clipId = best->clip->id();
        best->source = idx;
        alSourcei(s.id, AL_BUFFER, static_cast<ALint>(buf));
        alSourcei(s.id, AL_LOOPING, best->params.loop ? AL_TRUE : AL_FALSE);
        // Joins in at the voice's clock: one that ran unheard for 3 s at pitch 1 from the start is
        // heard from second 3.
        alSourcef(s.id, AL_SEC_OFFSET, static_cast<float>(best->time));
        const Placement pl = place(best->params, master_, listenerPos_, listenerRot_);
        alSourcef(s.id, AL_GAIN, pl.gain);
        alSource3f(s.id, AL_POSITION, pl.alPosition.x, pl.alPosition.y, pl.alPosition.z);
        if (best->params.pitch > 0.0f) {
            alSourcef(s.id, AL_PITCH, best->params.pitch);
            alSourcePlay(s.id);
        }
    }
}

// Sends the stored state to OpenAL. Call it after the setters, since gains and positions are
// worked out here from the current listener and master volume.
void AudioDevice::flush() {
    if (!al_) return;
    al_->makeCurrent();
    if (al_->canDisconnect) {
        // Starts as true, so a query that writes nothing counts as connected.
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(al_->device, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            // Headphones pulled or the server went away: carry on silently, state intact.
            log("audio: the sound device '" + outputName_ + "' was disconnected; sound is silent");
            // The indices point into al_->sources, which goes with the reset below. With them at
            // -1 and al_ null, later calls run the clocks alone.
            for (auto& [id, v] : voices_)
                v.source = -1;
            al_.reset();
            outputName_ = "Silent";
            return;
        }
    }
    // Before the loop, so newly attached voices get the same update as the others.
    attachVirtualVoices();
    for (auto& [id, v] : voices_) {
        if (v.source < 0) continue;
        const ALuint sid = al_->sources[static_cast<size_t>(v.source)].id;
        const Placement pl = place(v.params, master_, listenerPos_, listenerRot_);
        alSourcef(sid, AL_GAIN, pl.gain);
        alSource3f(sid, AL_POSITION, pl.alPosition.x, pl.alPosition.y, pl.alPosition.z);
        alSourcei(sid, AL_LOOPING, v.params.loop ? AL_TRUE : AL_FALSE);
        ALint state = AL_STOPPED;
        alGetSourcei(sid, AL_SOURCE_STATE, &state);
        if (v.params.pitch > 0.0f) {
            alSourcef(sid, AL_PITCH, v.params.pitch);
            // A stopped source is left alone: the device can reach the end of a clip slightly
            // before the clock does, and playing it again would repeat the beginning.
            if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(sid);
        } else if (state == AL_PLAYING) {
            alSourcePause(sid); // pitch 0 holds the voice
        }
    }
}

void AudioDevice::setListener(const glm::vec3& position, const glm::quat& rotation) {
    listenerPos_ = position;
    const float n = glm::length(rotation);
    // place() inverts this rotation, so it is brought to length 1; one that is almost zero or not
    // finite becomes no rotation.
    listenerRot_ = (std::isfinite(n) && n > 1e-6f) ? rotation / n : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void AudioDevice::setMasterVolume(float volume) {
    master_ = std::clamp(finiteOr(volume, 1.0f), 0.0f, 1.0f);
}

void AudioDevice::setPaused(bool paused) {
    // AudioSystem calls this once a frame, so OpenAL is touched on a change only.
    if (paused == paused_) return;
    paused_ = paused;
    if (!al_ || al_->loopback) return;
    al_->makeCurrent();
    // Pausing the whole device needs both functions; otherwise the sources are paused one by one
    // below.
    if (al_->pauseDevice && al_->resumeDevice) {
        (paused ? al_->pauseDevice : al_->resumeDevice)(al_->device);
        return;
    }
    for (auto& [id, v] : voices_) {
        if (v.source < 0) continue;
        const ALuint sid = al_->sources[static_cast<size_t>(v.source)].id;
        if (paused)
            alSourcePause(sid);
        else if (v.params.pitch > 0.0f)
            alSourcePlay(sid);
    }
}

int AudioDevice::voiceCount() const {
    // Includes virtual voices, so it can exceed the number of device sources.
    return static_cast<int>(voices_.size());
}

// Counts voices that hold a source, whatever their volume: a muted voice with a source is
// included.
int AudioDevice::audibleVoiceCount() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const auto& kv) { return kv.second.source >= 0; }));
}

// Renders interleaved stereo, so the result has two floats per frame. Empty without a loopback
// output or for a frame count of 0 or less; while paused it is full length but silent, and the
// clocks stand still.
std::vector<float> AudioDevice::render(int frames) {
    if (!al_ || !al_->loopback || frames <= 0) return {};
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    if (paused_) return out;
    // Flushing first lets the block use the latest parameters. The clocks then move by exactly
    // what was rendered: 441 frames at 44100 Hz is 0.01 s.
    flush();
    al_->renderSamples(al_->device, out.data(), frames);
    advance(static_cast<double>(frames) / al_->rate);
    return out;
}

int AudioDevice::renderRate() const {
    // 0 means there is no loopback output to render from.
    return al_ && al_->loopback ? al_->rate : 0;
}

} // namespace eng
