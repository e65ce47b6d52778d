#pragma once
// Audio components: sources on scene objects, the listener, play-at-point, and the system
// that moves them each frame. Sounds run on real time, so a time scale of 0 does not stop
// them; a source that should slow down with the game sets its pitch from the time scale.
#include "engine/audio/clip.h"
#include "engine/audio/device.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"

#include <vector>

namespace eng {

class AudioSource;
class AudioListener;

/// What a source plays, for the player's volume of each kind: music, or effects (everything else).
enum class AudioGroup { Effects, Music };
/// The volume of a group, 0..1 (clamped), for every source of it; 1 until set.
void setGroupVolume(AudioGroup group, float volume);
float groupVolume(AudioGroup group);

/// Plays clips from a scene object. The fields are plain data read every frame; changes
/// reach a playing sound at the end of the frame.
class AudioSource : public Behaviour<AudioSource> {
  public:
    AudioClipPtr clip; ///< what play() plays
    bool loop = false;
    float volume = 1.0f;       ///< 0..1
    float pitch = 1.0f;        ///< playback rate 0..3; 0 holds the sound where it is
    float spatialBlend = 0.0f; ///< 0 = 2D .. 1 = 3D at this object's position
    int priority = 128;        ///< 0 most important .. 256 least, when device voices run out
    bool playOnAwake = false;  ///< start `clip` whenever the component is enabled
    bool mute = false;
    float minDistance = 1.0f;   ///< world units of full volume (3D)
    float maxDistance = 500.0f; ///< world units where the fall-off stops (3D)
    AudioGroup group = AudioGroup::Effects; ///< whose volume scales it

    AudioSource() { oneShots_.reserve(kOneShotRoom); }
    /// A copy has the settings, not the playing sounds.
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    /// Starts `clip` from its beginning (a sound already playing from play() stops first).
    /// Does nothing without a clip, or (with a log line) on a disabled source.
    void play();
    /// Stops everything this source plays, one-shots included.
    void stop();
    /// Plays `c` once on top of whatever plays, at volume * volumeScale; ignores `loop`.
    void playOneShot(const AudioClipPtr& c, float volumeScale = 1.0f);
    /// True while play()'s clip or any one-shot is sounding.
    bool isPlaying() const;
    /// Seconds into the clip of play() (0 when it is not playing).
    float time() const;
    void setTime(float seconds);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// The voice parameters these fields give, at `volumeScale`.
    VoiceParams params(float volumeScale = 1.0f, bool withLoop = true) const;

  private:
    friend class AudioSystem;
    static constexpr std::size_t kOneShotRoom = 4; ///< at once, before a sound allocates
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    bool registered_ = false;
};

/// Where the player hears from: a listener on the camera's object. The listener volume is
/// global, for the whole game, and scales every sound.
class AudioListener : public Behaviour<AudioListener> {
  public:
    static void setVolume(float volume); ///< clamped to 0..1
    static float volume();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

/// Plays `clip` once at `position` (fully 3D) on a temporary scene object named
/// "One shot audio", which destroys itself once the clip has played out. Returns the
/// object, or nullptr without a clip or an active scene.
Object* playClipAtPoint(const AudioClipPtr& clip, const glm::vec3& position, float volume = 1.0f);

/// Destroys `source`'s object once the source has fallen silent (in real time, so a
/// paused game still cleans up).
void destroyWhenSilent(AudioSource* source);

/// The engine's audio: owns the output, advances every sound by the frame's real time,
/// follows the listener and the application pause.
class AudioSystem : public System {
public:
    static constexpr SystemOrder order = SystemOrder::Audio;
    AudioSystem();
    ~AudioSystem() override;

    /// The output the next AudioSystem opens (the app picks silent when headless).
    static void setDefaultOutput(const AudioOutputOptions& options);
    static AudioOutputOptions defaultOutput();

    AudioDevice& device() { return *device_; }
    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);

    void beginFrame() override;
    void endOfFrame() override;
    void dumpState(nlohmann::json& j) override;

  private:
    friend class AudioSource;
    friend class AudioListener;
    friend void destroyWhenSilent(AudioSource*);
    void add(AudioSource* s);
    void remove(AudioSource* s);
    void listenerEnabled(AudioListener* l);
    void listenerDisabled(AudioListener* l);
    void sync(AudioSource& s);
    void syncAll();

    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<Ref<AudioListener>> listeners_; // in the order they were enabled
    struct Temporary {
        Ref<Object> object;
        Ref<AudioSource> source;
    };
    std::vector<Temporary> temporaries_;
    float listenerVolume_ = 1.0f;
};

} // namespace eng
