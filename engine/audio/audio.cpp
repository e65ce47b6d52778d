/*
 * Turns the fields of scene components into voices on an AudioDevice and keeps the two in step. A
 * source starts voices, remembers their ids and registers itself with AudioSystem, which holds it
 * by raw pointer until its sounds have ended or it is destroyed. At the start of a frame the
 * system copies the fields into the voices and then advances their clocks; at the end it copies
 * them again, picks the listener and flushes to the output. Stopping and querying look the system
 * up without creating it, so teardown opens no output.
 */
#include "engine/audio/audio.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Built on first use, so it can be set before an AudioSystem exists. The system reads it once, in
// its constructor; a later change leaves an open output as it is.
AudioOutputOptions& defaultOptions() {
    static AudioOutputOptions o;
    return o;
}

// The listener volume when no engine exists yet to hold it.
float g_detachedListenerVolume = 1.0f;
// Indexed by the AudioGroup value, Effects 0 and Music 1, so a new group needs another entry here.
float g_groupVolume[2] = {1.0f, 1.0f};

// NaN and infinities become 1 first, because std::clamp would pass NaN through.
float clampedVolume(float v) { return std::clamp(std::isfinite(v) ? v : 1.0f, 0.0f, 1.0f); }

// Null without an engine, and also when `create` is false and no system has been made yet, so
// callers have to check.
AudioSystem* audioSystem(bool create) {
    if (!Engine::exists()) return nullptr;
    Engine& e = Engine::current();
    return create ? &e.system<AudioSystem>() : e.findSystem<AudioSystem>();
}

} // namespace

void setGroupVolume(AudioGroup group, float volume) { g_groupVolume[int(group)] = clampedVolume(volume); }
float groupVolume(AudioGroup group) { return g_groupVolume[int(group)]; }

// ---- AudioSource ----------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& o)
    : Behaviour<AudioSource>(o), clip(o.clip), loop(o.loop), volume(o.volume), pitch(o.pitch),
      spatialBlend(o.spatialBlend), priority(o.priority), playOnAwake(o.playOnAwake), mute(o.mute),
      minDistance(o.minDistance), maxDistance(o.maxDistance), group(o.group) {
    // The voice ids and the registered flag stay at their defaults: two sources sharing an id
    // would stop each other's sound.
    oneShots_.reserve(kOneShotRoom);
}

// The system keeps raw pointers, so the source has to leave its list here; stop() alone leaves it
// registered until the next syncAll().
AudioSource::~AudioSource() {
    stop();
    if (registered_)
        if (AudioSystem* sys = audioSystem(false)) sys->remove(this);
}

VoiceParams AudioSource::params(float volumeScale, bool withLoop) const {
    VoiceParams p;
    // The device clamps the product, not the factors: volume 2 at scale 0.25 and group volume 1
    // gives 0.5.
    p.volume = mute ? 0.0f : volume * volumeScale * groupVolume(group);
    p.pitch = pitch;
    p.spatialBlend = spatialBlend;
    p.loop = withLoop && loop;
    p.position = object() ? transform().position() : glm::vec3(0.0f);
    p.priority = priority;
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    return p;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        log("AudioSource on '" + (object() ? object()->name : std::string("?")) +
            "' cannot play while disabled");
        return;
    }
    if (!clip) return;
    AudioSystem* sys = audioSystem(true);
    if (!sys) return;
    // The old voice goes first, since main_ holds a single id and the old sound could not be
    // stopped once it is overwritten. One-shots play on.
    if (main_) sys->device().stop(main_);
    main_ = sys->device().play(clip, params());
    sys->add(this);
}

void AudioSource::playOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!isActiveAndEnabled()) {
        log("AudioSource on '" + (object() ? object()->name : std::string("?")) +
            "' cannot play while disabled");
        return;
    }
    if (!c) return;
    AudioSystem* sys = audioSystem(true);
    if (!sys) return;
    const VoiceId id = sys->device().play(c, params(volumeScale, false));
    // The scale is kept with the id because sync() recomputes the volume from the fields and needs
    // it again.
    if (id) oneShots_.push_back({id, volumeScale});
    sys->add(this);
}

void AudioSource::stop() {
    if (AudioSystem* sys = audioSystem(false)) {
        if (main_) sys->device().stop(main_);
        for (const OneShot& o : oneShots_)
            sys->device().stop(o.voice);
    }
    // The ids are dropped even when no system was found. The source stays registered, and the next
    // syncAll() removes it on finding no ids.
    main_ = 0;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioSystem* sys = audioSystem(false);
    if (!sys) return false;
    const AudioDevice& dev = sys->device();
    if (main_ && dev.isPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& o) { return dev.isPlaying(o.voice); });
}

float AudioSource::time() const {
    AudioSystem* sys = audioSystem(false);
    // An id whose voice has ended also gives 0, because the device answers 0 for ids it does not
    // know.
    return sys && main_ ? static_cast<float>(sys->device().time(main_)) : 0.0f;
}

void AudioSource::setTime(float seconds) {
    if (AudioSystem* sys = audioSystem(false); sys && main_) sys->device().setTime(main_, seconds);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

// ---- AudioListener --------------------------------------------------------------

void AudioListener::setVolume(float v) {
    // Without an engine the value waits in the global, and the AudioSystem constructor picks it up
    // from there.
    if (AudioSystem* sys = audioSystem(true))
        sys->setListenerVolume(v);
    else
        g_detachedListenerVolume = clampedVolume(v);
}

float AudioListener::volume() {
    AudioSystem* sys = audioSystem(false);
    return sys ? sys->listenerVolume() : g_detachedListenerVolume;
}

void AudioListener::onEnable() {
    if (AudioSystem* sys = audioSystem(true)) sys->listenerEnabled(this);
}
void AudioListener::onDisable() {
    if (AudioSystem* sys = audioSystem(false)) sys->listenerDisabled(this);
}
void AudioListener::onDestroy() {
    // Taking out a listener that has already left the list changes nothing, so this may follow an
    // earlier onDisable().
    onDisable();
}

// ---- Play at a point ------------------------------------------------------------

Object* playClipAtPoint(const AudioClipPtr& clip, const glm::vec3& position, float volume) {
    if (!clip || !activeScene()) return nullptr;
    Object* o = createObject("One shot audio");
    // The position and fields are set before play(), which reads them for the voice's first
    // parameters.
    o->transform.setPosition(position);
    auto* src = o->addComponent<AudioSource>();
    src->clip = clip;
    src->spatialBlend = 1.0f;
    src->volume = volume;
    src->play();
    destroyWhenSilent(src);
    return o;
}

void destroyWhenSilent(AudioSource* source) {
    if (!source || !source->object()) return;
    // A source that is still silent at the next beginFrame() loses its object there, so start the
    // sound before that.
    if (AudioSystem* sys = audioSystem(true))
        sys->temporaries_.push_back({Ref<Object>(source->object()), Ref<AudioSource>(source)});
}

// ---- AudioSystem ----------------------------------------------------------------

AudioSystem::AudioSystem() : device_(std::make_unique<AudioDevice>(defaultOptions())) {
    listenerVolume_ = g_detachedListenerVolume;
    sources_.reserve(128); // those playing at once
    if (!device_->silent()) log("Audio output: " + device_->outputName());
}

// For sources that outlive the system: their ids mean nothing without this device, and a cleared
// flag keeps their destructors from asking for removal.
AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) {
        s->main_ = 0;
        s->oneShots_.clear();
        s->registered_ = false;
    }
}

void AudioSystem::setDefaultOutput(const AudioOutputOptions& options) {
    defaultOptions() = options;
}
AudioOutputOptions AudioSystem::defaultOutput() {
    return defaultOptions();
}

void AudioSystem::setListenerVolume(float v) {
    listenerVolume_ = clampedVolume(v);
}

void AudioSystem::add(AudioSource* s) {
    if (s->registered_) return;
    s->registered_ = true;
    sources_.push_back(s);
}

void AudioSystem::remove(AudioSource* s) {
    if (!s->registered_) return;
    s->registered_ = false;
    std::erase(sources_, s);
}

void AudioSystem::listenerEnabled(AudioListener* l) {
    // Removing first keeps a single entry per listener and puts a re-enabled one at the end, where
    // endOfFrame() looks first.
    listenerDisabled(l);
    listeners_.push_back(Ref<AudioListener>(l));
}

void AudioSystem::listenerDisabled(AudioListener* l) {
    const Id id = l->handleId();
    std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return r.rawId() == id || !r.get(); });
}

void AudioSystem::beginFrame() {
    const Engine& e = Engine::current();
    // Has to precede advance(), which does nothing while paused, so clocks stand still and
    // temporaries with a held sound survive.
    device_->setPaused(e.applicationPaused());
    // Fields set since the last frame (pitch above all) count for the time that passed.
    syncAll();
    // Real time: sounds go on at a time scale of 0 (a paused game's buttons still click).
    device_->advance(Time::unscaledDeltaTime());
    // Checked after advance(), so a sound that ended in this step is cleaned up in the same frame.
    // A source that no longer exists counts as silent.
    for (auto& t : temporaries_) {
        AudioSource* s = t.source.get();
        if (s && s->isPlaying()) continue;
        if (Object* o = t.object.get()) destroy(o);
        t.object = nullptr;
    }
    std::erase_if(temporaries_, [](const Temporary& t) { return !t.object; });
}

void AudioSystem::sync(AudioSource& s) {
    if (s.main_) {
        if (device_->isPlaying(s.main_))
            device_->setParams(s.main_, s.params());
        else
            s.main_ = 0;
    }
    // Ended one-shots go before the update, so the loop below touches live voices. setParams()
    // just stores the values; flush() sends them to the output.
    std::erase_if(s.oneShots_, [&](const AudioSource::OneShot& o) { return !device_->isPlaying(o.voice); });
    for (const auto& o : s.oneShots_)
        device_->setParams(o.voice, s.params(o.volumeScale, false));
}

void AudioSystem::syncAll() {
    // Sources that fell silent leave the list; the rest pick up their fields and places.
    for (size_t i = 0; i < sources_.size();) {
        AudioSource* s = sources_[i];
        sync(*s);
        if (!s->main_ && s->oneShots_.empty()) {
            s->registered_ = false;
            // The last entry fills the gap, so removal is cheap but order is lost. `i` stays put
            // because this slot now holds a source not yet synced.
            sources_[i] = sources_.back();
            sources_.pop_back();
        } else {
            ++i;
        }
    }
}

void AudioSystem::endOfFrame() {
    syncAll();
    // The most recently enabled listener that is still active hears.
    AudioListener* heard = nullptr;
    // With A enabled before B, B hears; when B is disabled, A hears again without being
    // re-enabled.
    for (auto it = listeners_.rbegin(); it != listeners_.rend() && !heard; ++it)
        if (AudioListener* l = it->get(); l && l->isActiveAndEnabled()) heard = l;
    if (heard)
        device_->setListener(heard->transform().position(), heard->transform().rotation());
    else
        device_->setListener(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The listener and master volume go in before flush(), which computes the gains from them.
    device_->setMasterVolume(listenerVolume_);
    device_->flush();
}

void AudioSystem::dumpState(nlohmann::json& j) {
    nlohmann::json a;
    a["listenerVolume"] = listenerVolume_;
    a["voices"] = device_->voiceCount();
    nlohmann::json playing = nlohmann::json::array();
    // The list may still hold sources whose sounds have ended since the last sync, hence the
    // isPlaying() test.
    for (AudioSource* s : sources_)
        if (s->isPlaying()) {
            nlohmann::json e;
            e["object"] = s->object() ? s->object()->name : "";
            e["clip"] = s->clip ? s->clip->name() : "";
            playing.push_back(std::move(e));
        }
    a["playing"] = std::move(playing);
    j["audio"] = std::move(a);
}

} // namespace eng
