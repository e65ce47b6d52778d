/*
 * Makes sound as float samples: sources and filters give one sample per call, helpers work on
 * whole buffers, and a sequencer mixes notes to stereo. Oscillators, noise and filters carry state
 * between calls, so samples must be produced in order and a fresh start needs a new object. For
 * music, pattern() turns text into integer steps, track() stores them with an instrument, and
 * render() asks that instrument for a mono buffer per note, scales it and pans it into the mix.
 * Rests and ties share the step list with the notes as negative numbers.
 */
#include "content/audio/synth.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>

namespace content::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Smooths the jump of a naive waveform at phase 0 (t in [0,1), dt = phase increment).
double polyBlep(double t, double dt) {
    // A zero or negative step has no jump width to smooth over, and zero would divide by zero
    // below.
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // The last step before the wrap gets the mirrored curve. For a saw both sides meet at 0: at t
    // = 0 the naive -1 minus -1 gives 0, and just below 1 the naive 1 minus 1 does too.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

float Osc::next() {
    const double t = phase_;
    const double dt = inc_;
    double v = 0.0;
    switch (wave_) {
    case Wave::Sine:
        v = std::sin(kTwoPi * t);
        break;
    case Wave::Saw:
        v = 2.0 * t - 1.0 - polyBlep(t, dt);
        break;
    case Wave::Square:
    case Wave::Pulse25: {
        const double width = wave_ == Wave::Square ? 0.5 : 0.25;
        v = t < width ? 1.0 : -1.0;
        v += polyBlep(t, dt);
        // Shifting the phase by 1 - width puts the falling edge at 0, where polyBlep expects a
        // jump; the sign is opposite because this edge goes down.
        v -= polyBlep(std::fmod(t + (1.0 - width), 1.0), dt);
        // A quarter at 1 and three quarters at -1 average -0.5, so after this shift the wave runs
        // from about -0.5 to 1.5.
        if (wave_ == Wave::Pulse25) v += 0.5; // centre the narrow pulse
        break;
    }
    case Wave::Triangle:
        // Its harmonics fall off fast enough that the plain shape does not audibly alias.
        v = 1.0 - 4.0 * std::fabs(t - 0.5);
        break;
    }
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return static_cast<float>(v);
}

float Noise::next() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // A nonzero xorshift state never becomes 0, so the range 1 to 2^32 - 1 maps to about -1 up to
    // 1.
    return static_cast<float>(static_cast<double>(state_) / 2147483647.5 - 1.0);
}

float Adsr::at(double t, double gate) const {
    if (t < 0.0) return 0.0f;
    auto held = [&](double u) -> double {
        if (u < attack) return attack > 0.0 ? u / attack : 1.0;
        u -= attack;
        if (u < decay) return 1.0 - (1.0 - sustain) * (decay > 0.0 ? u / decay : 1.0);
        return sustain;
    };
    if (t < gate) return static_cast<float>(held(t));
    const double r = t - gate;
    if (r >= release) return 0.0f;
    // Release starts from the level reached at the gate, not from sustain, so a short note does
    // not jump. With attack 0.02, decay 0.15, sustain 0.75 and gate 0.09, it falls from about
    // 0.88.
    return static_cast<float>(held(gate) * (1.0 - r / release));
}

float expDecay(double t, double tau) {
    return t < 0.0 || tau <= 0.0 ? 0.0f : static_cast<float>(std::exp(-t / tau));
}

void OnePoleLowPass::setCutoff(double cutoffHz, int rate) {
    // Keeps the cutoff above zero and below half the sample rate, so the coefficient stays between
    // 0 and 1.
    const double c = std::clamp(cutoffHz, 1.0, rate * 0.49);
    a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * c / rate));
}

OnePoleHighPass::OnePoleHighPass(double cutoffHz, int rate) {
    const double rc = 1.0 / (kTwoPi * std::max(cutoffHz, 1.0));
    const double dt = 1.0 / rate;
    a_ = static_cast<float>(rc / (rc + dt));
}

// Replaces the coefficients but leaves the delay state z1_ and z2_ alone, so a filter can be
// retuned mid-stream, as brass() does every 32 samples.
void Biquad::set(Type type, double hz, double q, double gainDb, int rate) {
    const double f = std::clamp(hz, 10.0, rate * 0.45);
    const double w0 = kTwoPi * f / rate;
    const double cw = std::cos(w0), sw = std::sin(w0);
    const double alpha = sw / (2.0 * std::max(q, 0.05));
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type) {
    case Type::LowPass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Type::HighPass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Type::BandPass: // constant 0 dB peak gain
        b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Type::Peak: {
        // Divided by 40 rather than 20 because A acts in both numerator and denominator, giving A
        // squared at the centre: 4 dB makes A about 1.26 and the peak gain about 1.58.
        const double A = std::pow(10.0, gainDb / 40.0);
        b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * cw,
        a2 = 1 - alpha / A;
        break;
    }
    }
    // Dividing by a0 here lets process() work without it.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

void mixInto(Buffer& dst, const Buffer& src, long offset, float g, bool wrap) {
    const long n = static_cast<long>(dst.size());
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        long j = offset + static_cast<long>(i);
        if (wrap) {
            j %= n;
            // The remainder keeps the sign of a negative offset, so it is moved back into range:
            // with n = 100, -30 becomes 70.
            if (j < 0) j += n;
        } else if (j < 0 || j >= n) {
            continue;
        }
        dst[static_cast<size_t>(j)] += src[i] * g;
    }
}

void normalize(Buffer& buf, float peak) {
    float m = 0.0f;
    for (float x : buf)
        m = std::max(m, std::fabs(x));
    if (m > 0.0f) gain(buf, peak / m);
}

void gain(Buffer& buf, float g) {
    for (float& x : buf)
        x *= g;
}

void fadeIn(Buffer& buf, double seconds, int rate) {
    const size_t n = std::min(buf.size(), static_cast<size_t>(samplesFor(seconds, rate)));
    for (size_t i = 0; i < n; ++i)
        buf[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void fadeOut(Buffer& buf, double seconds, int rate) {
    const size_t n = std::min(buf.size(), static_cast<size_t>(samplesFor(seconds, rate)));
    // Counts back from the end, so the very last sample is multiplied by exactly 0.
    for (size_t i = 0; i < n; ++i)
        buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void removeDc(Buffer& buf) {
    if (buf.empty()) return;
    double sum = 0;
    for (float x : buf)
        sum += x;
    const float mean = static_cast<float>(sum / static_cast<double>(buf.size()));
    for (float& x : buf)
        x -= mean;
}

void saturate(Buffer& buf, float drive) {
    if (drive <= 0.0f) return;
    // Scales so that an input of 1 still comes out as 1 while quieter samples are lifted: with
    // drive 1.5, 0.5 becomes about 0.70.
    const float norm = 1.0f / std::tanh(drive);
    for (float& x : buf)
        x = std::tanh(x * drive) * norm;
}

void panInto(std::vector<float>& stereo, const Buffer& mono, float pan, long offsetFrames, bool wrap) {
    // Maps pan -1..1 to an angle of 0..pi/2. The squares of the two gains add up to 1; at the
    // centre each is about 0.707.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4.0;
    const float gl = static_cast<float>(std::cos(angle)), gr = static_cast<float>(std::sin(angle));
    const long frames = static_cast<long>(stereo.size() / 2);
    if (frames == 0) return;
    for (size_t i = 0; i < mono.size(); ++i) {
        long j = offsetFrames + static_cast<long>(i);
        if (wrap) {
            j %= frames;
            if (j < 0) j += frames;
        } else if (j < 0 || j >= frames) {
            continue;
        }
        stereo[static_cast<size_t>(2 * j)] += mono[i] * gl;
        stereo[static_cast<size_t>(2 * j + 1)] += mono[i] * gr;
    }
}

void StepSequencer::track(std::string name, Instrument instrument, std::vector<int> pat, float g, float pan,
                          int transpose) {
    tracks_.push_back(Track{std::move(name), std::move(instrument), std::move(pat), g, pan, transpose});
}

long StepSequencer::lengthSamples(int rate) const {
    // At 112 bpm, 4 steps per beat and 128 steps, this is 756000 frames at 44100 Hz.
    return std::lround(lengthSeconds() * rate);
}

std::vector<float> StepSequencer::render(bool loop, int rate) const {
    const long frames = lengthSamples(rate);
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    const double step = stepSeconds();
    for (const Track& tr : tracks_) {
        // An empty pattern would make the modulo below divide by zero, and calling an empty
        // std::function throws.
        if (tr.pattern.empty() || !tr.instrument) continue;
        auto at = [&](int i) { return tr.pattern[static_cast<size_t>(i) % tr.pattern.size()]; };
        for (int i = 0; i < steps_; ++i) {
            const int v = at(i);
            if (v < 0) continue;
            int held = 1;
            // The lookahead wraps round the pattern, so ties at its start lengthen a note at its
            // end. The steps_ limit stops the loop when a single note is followed by nothing but
            // ties.
            while (held < steps_ && at(i + held) == kTie)
                ++held;
            // Holding for 92% of the steps leaves a small gap before the next note: four steps of
            // 0.134 s give a gate of about 0.49 s.
            const Note note{midiToHz(v + tr.transpose), held * step * 0.92, 1.0f};
            Buffer b = tr.instrument(note);
            gain(b, tr.gain);
            // The start is computed from the step index rather than summed, so rounding errors do
            // not build up along the track.
            panInto(out, b, tr.pan, std::lround(i * step * rate), loop);
        }
    }
    return out;
}

std::vector<int> pattern(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok) {
        if (tok == ".") {
            out.push_back(StepSequencer::kRest);
            continue;
        }
        if (tok == "-") {
            out.push_back(StepSequencer::kTie);
            continue;
        }
        if (tok == "x") {
            out.push_back(60);
            continue;
        }
        // Semitones above C, since octave numbers change at C and not at A.
        static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(tok[0])));
        size_t k = 1;
        int semis = 0;
        bool ok = letter >= 'A' && letter <= 'G';
        if (ok && k < tok.size() && (tok[k] == '#' || tok[k] == 'b')) semis = tok[k++] == '#' ? 1 : -1;
        int octave = 0;
        // The octave must be one digit and the last character, so "C10" is rejected.
        if (ok && k < tok.size() && std::isdigit(static_cast<unsigned char>(tok[k])) && k + 1 == tok.size())
            octave = tok[k] - '0';
        else
            ok = false;
        if (!ok) {
            eng::log("synth pattern: unknown token '" + tok + "' taken as a rest");
            // A bad token still fills its step; dropping it would shift all later notes earlier.
            out.push_back(StepSequencer::kRest);
            continue;
        }
        // "C4" gives 12 * 5 + 0 = 60 and "Bb5" gives 12 * 6 + 11 - 1 = 82. The lowest result,
        // "Cb0", is 11, so a note cannot collide with kRest or kTie.
        out.push_back(12 * (octave + 1) + base[letter - 'A'] + semis);
    }
    return out;
}

} // namespace content::synth
