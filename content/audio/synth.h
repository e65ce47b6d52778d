#pragma once
// A small synthesiser for the game's sound content: oscillators, envelopes, filters,
// a step sequencer and buffer helpers. Everything is deterministic (seeded noise), so
// the same clips come out on every run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content::synth {

constexpr int kRate = 44100;

/// A mono buffer of float samples at `kRate` unless a function says otherwise.
using Buffer = std::vector<float>;

inline int samplesFor(double seconds, int rate = kRate) {
    return seconds > 0 ? static_cast<int>(seconds * rate + 0.5) : 0;
}
/// Equal-tempered frequency of a MIDI note (69 = A4 = 440 Hz).
double midiToHz(double note);

// ---- Sources --------------------------------------------------------------------

enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };

/// Phase-accumulating oscillator. Square, pulse and saw are band-limited (PolyBLEP) so
/// high notes do not alias into hiss.
class Osc {
  public:
    explicit Osc(Wave wave, double hz = 440.0, double phase = 0.0, int rate = kRate)
        : wave_(wave), rate_(rate), phase_(phase) {
        setHz(hz);
    }
    void setHz(double hz) { inc_ = hz / rate_; }
    double hz() const { return inc_ * rate_; }
    float next();

  private:
    Wave wave_;
    int rate_;
    double phase_;
    double inc_ = 0.0;
};

/// White noise in [-1, 1] from a fixed seed.
class Noise {
  public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    float next();

  private:
    std::uint32_t state_;
};

// ---- Envelopes ------------------------------------------------------------------

/// Attack-decay-sustain-release; `gate` is how long the note is held (seconds).
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    /// Level at `t` seconds after note-on; 0 after gate + release.
    float at(double t, double gate) const;
    double length(double gate) const { return gate + release; }
};

/// exp(-t / tau), a struck or plucked decay.
float expDecay(double t, double tau);

// ---- Filters --------------------------------------------------------------------

/// One-pole low-pass (6 dB/octave).
class OnePoleLowPass {
  public:
    explicit OnePoleLowPass(double cutoffHz, int rate = kRate) { setCutoff(cutoffHz, rate); }
    void setCutoff(double cutoffHz, int rate = kRate);
    float process(float x) {
        y_ += a_ * (x - y_);
        return y_;
    }

  private:
    float a_ = 1.0f, y_ = 0.0f;
};

/// One-pole high-pass, mostly to remove DC and rumble.
class OnePoleHighPass {
  public:
    explicit OnePoleHighPass(double cutoffHz, int rate = kRate);
    float process(float x) {
        const float y = a_ * (y_ + x - x_);
        x_ = x;
        y_ = y;
        return y;
    }

  private:
    float a_ = 1.0f, x_ = 0.0f, y_ = 0.0f;
};

/// Second-order (biquad) filter with the usual audio-cookbook responses.
class Biquad {
  public:
    enum class Type { LowPass, HighPass, BandPass, Peak };
    Biquad(Type type, double hz, double q, double gainDb = 0.0, int rate = kRate) {
        set(type, hz, q, gainDb, rate);
    }
    void set(Type type, double hz, double q, double gainDb = 0.0, int rate = kRate);
    float process(float x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

/// Runs `filter` over `buf` twice around, keeping the second pass, so a buffer meant to
/// loop has no click where its end meets its start.
template <class F> void filterLooped(Buffer& buf, F& filter) {
    for (float x : buf)
        (void)filter.process(x);
    for (float& x : buf)
        x = filter.process(x);
}

// ---- Buffer helpers -------------------------------------------------------------

/// Adds `src * gain` into `dst` from sample `offset`; with `wrap` the part past the end
/// continues at the start (for loops), otherwise it is cut.
void mixInto(Buffer& dst, const Buffer& src, long offset, float gain = 1.0f, bool wrap = false);
/// Scales so the largest absolute sample is `peak`. A silent buffer stays silent.
void normalize(Buffer& buf, float peak);
/// Scales by a constant.
void gain(Buffer& buf, float g);
/// Linear fade over the first / last `seconds`.
void fadeIn(Buffer& buf, double seconds, int rate = kRate);
void fadeOut(Buffer& buf, double seconds, int rate = kRate);
/// Removes any constant offset.
void removeDc(Buffer& buf);
/// Soft saturation (tanh), for warmth without hard clipping.
void saturate(Buffer& buf, float drive);
/// Interleaves a mono buffer into stereo with a constant-power pan (-1 left .. 1 right).
void panInto(std::vector<float>& stereo, const Buffer& mono, float pan, long offsetFrames = 0,
             bool wrap = false);

// ---- Sequencer ------------------------------------------------------------------

/// What an instrument is asked to play: a pitch and how long the key is held.
struct Note {
    double hz;
    double gate;    ///< seconds held
    float velocity; ///< 0..1
};
/// Renders one note into a fresh buffer (the buffer may ring on past the gate).
using Instrument = std::function<Buffer(const Note&)>;

/// A step sequencer over a fixed number of steps at a tempo. Each track is a line of
/// steps; a step holds a MIDI note (or a drum hit for unpitched instruments), a rest, or
/// a tie that lengthens the note before it.
class StepSequencer {
  public:
    static constexpr int kRest = -1;
    static constexpr int kTie = -2;

    StepSequencer(double bpm, int stepsPerBeat, int steps)
        : bpm_(bpm), stepsPerBeat_(stepsPerBeat), steps_(steps) {}

    /// Adds a track. `pattern` repeats to fill every step; `pan` is -1..1 for render().
    void track(std::string name, Instrument instrument, std::vector<int> pattern, float gain,
               float pan = 0.0f, int transpose = 0);
    double stepSeconds() const { return 60.0 / bpm_ / stepsPerBeat_; }
    double lengthSeconds() const { return stepSeconds() * steps_; }
    long lengthSamples(int rate = kRate) const;

    /// Interleaved stereo of exactly lengthSeconds(); with `loop` the tails of the last
    /// notes wrap onto the start so the buffer repeats without a seam.
    std::vector<float> render(bool loop, int rate = kRate) const;

  private:
    struct Track {
        std::string name;
        Instrument instrument;
        std::vector<int> pattern;
        float gain;
        float pan;
        int transpose;
    };
    double bpm_;
    int stepsPerBeat_;
    int steps_;
    std::vector<Track> tracks_;
};

/// Parses a compact pattern: space-separated tokens, "C4", "F#3", "Bb5" for notes, "."
/// for a rest, "-" for a tie, "x" for an unpitched hit (note 60). Unknown tokens are rests.
std::vector<int> pattern(const std::string& text);

} // namespace content::synth
