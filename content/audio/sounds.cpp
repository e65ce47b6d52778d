#include "content/audio/sounds.h"

#include "content/audio/synth.h"
#include "content/baked.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::sounds {
namespace {

using namespace content::synth;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

eng::AudioClipPtr monoClip(const std::string& name, Buffer buf, float peak, bool loop = false) {
    // A loop may carry an offset from its noise; a one-shot must keep starting at zero.
    if (loop) removeDc(buf);
    normalize(buf, peak);
    return eng::AudioClip::create(name, std::move(buf), 1, kRate);
}

double tOf(size_t i) {
    return static_cast<double>(i) / kRate;
}

// A struck bar or bell: partials at `ratios` of `hz`, each with its own level and decay.
struct Partial {
    double ratio, level, tau;
};
void strike(Buffer& out, double at, double hz, const std::vector<Partial>& partials, float gainAll = 1.0f) {
    const long start = samplesFor(at);
    for (size_t i = static_cast<size_t>(start); i < out.size(); ++i) {
        const double t = tOf(i) - at;
        // A 2 ms attack keeps the onset from clicking.
        const double attack = std::min(1.0, t / 0.002);
        double v = 0.0;
        for (const Partial& p : partials)
            v += p.level * std::sin(kTwoPi * hz * p.ratio * t) * std::exp(-t / p.tau);
        out[i] += static_cast<float>(v * attack * gainAll);
    }
}

// ---- Effects ----------------------------------------------------------------------

eng::AudioClipPtr makeButton() {
    Buffer b(samplesFor(0.12));
    // A sine that drops quickly from a sixth above to C6: reads as a soft "pop".
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i);
        const double hz = 1046.5 * (1.0 + 0.6 * std::exp(-t / 0.008));
        phase += hz / kRate;
        const double env = std::min(1.0, t / 0.0015) * std::exp(-t / 0.028);
        b[i] = static_cast<float>(env * (std::sin(kTwoPi * phase) + 0.15 * std::sin(2.0 * kTwoPi * phase)));
    }
    fadeOut(b, 0.01);
    return monoClip("Button", std::move(b), 0.7f);
}

const std::vector<Partial> kBell = {
    {1.0, 1.0, 0.22}, {2.0, 0.35, 0.12}, {3.01, 0.12, 0.07}, {4.2, 0.06, 0.04}};

eng::AudioClipPtr makeCheckpoint() {
    Buffer b(samplesFor(0.85));
    strike(b, 0.0, midiToHz(79), kBell);        // G5
    strike(b, 0.09, midiToHz(84), kBell, 1.1f); // C6
    fadeOut(b, 0.12);
    return monoClip("Checkpoint", std::move(b), 0.8f);
}

const std::vector<Partial> kMarimba = {{1.0, 1.0, 0.16}, {3.93, 0.25, 0.03}, {9.2, 0.05, 0.01}};

eng::AudioClipPtr makeCheckpointChecker() {
    Buffer b(samplesFor(0.9));
    strike(b, 0.00, midiToHz(72), kMarimba);       // C5
    strike(b, 0.08, midiToHz(76), kMarimba);       // E5
    strike(b, 0.16, midiToHz(79), kMarimba);       // G5
    strike(b, 0.24, midiToHz(84), kMarimba, 1.2f); // C6
    fadeOut(b, 0.15);
    return monoClip("Checkpoint_Checker", std::move(b), 0.8f);
}

// A soft brass-like voice: two detuned pulses through a low-pass that opens with the note.
Buffer brass(double hz, double gate, double release) {
    const Adsr env{0.02, 0.15, 0.75, release};
    Buffer b(samplesFor(env.length(gate) + 0.01));
    Osc a(Wave::Pulse25, hz), c(Wave::Saw, hz * 1.003);
    Biquad lp(Biquad::Type::LowPass, 1200, 0.8);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i);
        const float e = env.at(t, gate);
        if ((i & 31) == 0) lp.set(Biquad::Type::LowPass, 900 + 2600 * e, 0.8);
        // A little vibrato once the note has settled.
        const double vib =
            1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, std::max(0.0, (t - 0.2) / 0.3));
        a.setHz(hz * vib);
        c.setHz(hz * 1.003 * vib);
        b[i] = lp.process(0.5f * a.next() + 0.5f * c.next()) * e;
    }
    return b;
}

eng::AudioClipPtr makeTaskComplete() {
    Buffer b(samplesFor(1.65));
    // C5 E5 G5 climbing into a held C major chord.
    mixInto(b, brass(midiToHz(72), 0.09, 0.05), samplesFor(0.00), 0.8f);
    mixInto(b, brass(midiToHz(76), 0.09, 0.05), samplesFor(0.11), 0.8f);
    mixInto(b, brass(midiToHz(79), 0.09, 0.05), samplesFor(0.22), 0.8f);
    for (int n : {72, 76, 79, 84})
        mixInto(b, brass(midiToHz(n), 0.75, 0.45), samplesFor(0.33), 0.45f);
    // A bell on top of the chord gives it sparkle.
    strike(b, 0.33, midiToHz(96), kBell, 0.25f);
    fadeOut(b, 0.1);
    saturate(b, 1.2f);
    return monoClip("TaskComplete", std::move(b), 0.8f);
}

eng::AudioClipPtr makeTyping() {
    Buffer b(samplesFor(0.055));
    Noise n(1234);
    Biquad bp(Biquad::Type::BandPass, 2800, 1.4);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i);
        const float click = bp.process(n.next()) * expDecay(t, 0.004);
        const float thump = static_cast<float>(std::sin(kTwoPi * 190.0 * t) * std::exp(-t / 0.007));
        b[i] = (1.6f * click + 0.5f * thump) * static_cast<float>(std::min(1.0, t / 0.0005));
    }
    fadeOut(b, 0.01);
    return monoClip("Typing", std::move(b), 0.5f);
}

// ---- The train --------------------------------------------------------------------

// A diesel engine: a train of firing pulses through the resonances of block and exhaust,
// with combustion noise that follows the pulses. Everything repeats within `seconds`.
Buffer dieselLoop(double seconds, int pulses, double bodyHz, double exhaustHz, float noiseLevel,
                  std::uint32_t seed) {
    Buffer b(samplesFor(seconds));
    const double period = static_cast<double>(b.size()) / pulses;
    Buffer excite(b.size(), 0.0f);
    // Cylinders do not fire quite evenly; the pattern of strengths repeats every 8 pulses.
    const float strength[8] = {1.0f, 0.78f, 0.92f, 0.7f, 0.96f, 0.74f, 0.88f, 0.8f};
    Noise noise(seed);
    for (int p = 0; p < pulses; ++p) {
        const size_t at = static_cast<size_t>(std::lround(p * period)) % b.size();
        const float s = strength[p % 8];
        for (int k = 0; k < 90; ++k)
            excite[(at + static_cast<size_t>(k)) % b.size()] += s * std::exp(-k / 18.0f);
    }
    Buffer noiseBuf(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        noiseBuf[i] = noise.next();
    OnePoleLowPass noiseLp(700);
    filterLooped(noiseBuf, noiseLp);

    Buffer body = excite, exhaust = excite;
    Biquad bodyF(Biquad::Type::BandPass, bodyHz, 3.0), exhaustF(Biquad::Type::BandPass, exhaustHz, 2.5);
    filterLooped(body, bodyF);
    filterLooped(exhaust, exhaustF);
    // The envelope of the pulses shapes the noise, so it chugs with the engine.
    Buffer envelope = excite;
    OnePoleLowPass envLp(40);
    filterLooped(envelope, envLp);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = 1.0f * body[i] + 0.55f * exhaust[i] + noiseLevel * noiseBuf[i] * (0.35f + envelope[i]);
    OnePoleHighPass hp(35);
    filterLooped(b, hp);
    return b;
}

eng::AudioClipPtr makeTrainIdle() {
    // 2 s holding 44 firings (22 Hz): a slow, heavy idle.
    Buffer b = dieselLoop(2.0, 44, 95, 260, 0.35f, 77);
    saturate(b, 1.5f);
    OnePoleLowPass warm(1500);
    filterLooped(b, warm);
    return monoClip("TrainIdle", std::move(b), 0.75f, true);
}

eng::AudioClipPtr makeTrainRunning() {
    const double len = 3.2;
    Buffer b = dieselLoop(len, 128, 130, 420, 0.6f, 91); // 40 Hz firing under load
    normalize(b, 0.6f);
    // Rail roar.
    Buffer roar(b.size());
    Noise n(5);
    for (float& x : roar)
        x = n.next();
    Biquad roarBp(Biquad::Type::BandPass, 500, 0.6);
    filterLooped(roar, roarBp);
    normalize(roar, 0.25f);
    mixInto(b, roar, 0, 1.0f, true);
    // Clickety-clack: the two axles of a bogie over a rail joint, then the next car's.
    Buffer clack(samplesFor(0.12));
    Noise cn(17);
    Biquad clackBp(Biquad::Type::BandPass, 1700, 2.0);
    for (size_t i = 0; i < clack.size(); ++i) {
        const double t = tOf(i);
        clack[i] = clackBp.process(cn.next()) * expDecay(t, 0.012) +
                   static_cast<float>(0.5 * std::sin(kTwoPi * 880.0 * t) * std::exp(-t / 0.03));
    }
    normalize(clack, 0.5f);
    for (double at : {0.0, 0.15, 0.8, 0.95, 1.6, 1.75, 2.4, 2.55})
        mixInto(b, clack, samplesFor(at + 0.05), 1.0f, true);
    saturate(b, 1.3f);
    OnePoleLowPass warm(2500);
    filterLooped(b, warm);
    return monoClip("TrainRunning", std::move(b), 0.8f, true);
}

eng::AudioClipPtr makeTrainBrake() {
    const double len = 1.6;
    Buffer b(samplesFor(len));
    // The squeal: 2600 Hz makes a whole number of cycles in the loop, and the vibrato and
    // swell complete whole cycles too, so the loop point is seamless.
    const double f0 = 2600.0;
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i);
        const double hz = f0 * (1.0 + 0.006 * std::sin(kTwoPi * 5.0 * t));
        phase += hz / kRate;
        const double swell = 0.65 + 0.35 * std::sin(kTwoPi * 2.5 * t);
        b[i] = static_cast<float>(swell * (std::sin(kTwoPi * phase) + 0.2 * std::sin(2.0 * kTwoPi * phase)));
    }
    normalize(b, 0.22f);
    // Friction hiss and a low grind from the wheels.
    Buffer hiss(b.size()), grind(b.size());
    Noise n(3), g(4);
    for (float& x : hiss)
        x = n.next();
    for (float& x : grind)
        x = g.next();
    Biquad hissBp(Biquad::Type::BandPass, 4200, 0.9);
    Biquad grindLp(Biquad::Type::LowPass, 220, 0.9);
    filterLooped(hiss, hissBp);
    filterLooped(grind, grindLp);
    normalize(hiss, 0.35f);
    normalize(grind, 0.45f);
    mixInto(b, hiss, 0, 1.0f, true);
    mixInto(b, grind, 0, 1.0f, true);
    return monoClip("TrainBrake", std::move(b), 0.7f, true);
}

eng::AudioClipPtr makeTrainHorn() {
    const double gate = 1.25, release = 0.35;
    Buffer b(samplesFor(gate + release + 0.05));
    // An A major chord of reeds; the pitch rises into tune as the air pressure builds.
    for (double note : {57.0, 61.0, 64.0, 69.0}) {
        const double hz = midiToHz(note);
        Osc saw(Wave::Saw, hz), pulse(Wave::Square, hz * 1.002);
        const Adsr env{0.06, 0.2, 0.85, release};
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = tOf(i);
            const double bend = std::pow(2.0, (-0.25 * std::exp(-t / 0.05)) / 12.0);
            saw.setHz(hz * bend);
            pulse.setHz(hz * 1.002 * bend);
            b[i] +=
                (0.6f * saw.next() + 0.4f * pulse.next()) * env.at(t, gate) * (note == 69.0 ? 0.5f : 1.0f);
        }
    }
    Biquad lp(Biquad::Type::LowPass, 2000, 0.7);
    Biquad body(Biquad::Type::Peak, 600, 1.0, 4.0);
    for (float& x : b)
        x = body.process(lp.process(x));
    saturate(b, 1.0f);
    fadeOut(b, 0.03);
    // A horn is loud by nature; this keeps it a few dB over the chimes, not a blast.
    return monoClip("TrainHorn", std::move(b), 0.6f);
}

// ---- Music ------------------------------------------------------------------------

Buffer kick(const Note&) {
    Buffer b(samplesFor(0.35));
    double phase = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i);
        phase += (48.0 + 110.0 * std::exp(-t / 0.03)) / kRate;
        b[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t / 0.11) * std::min(1.0, t / 0.001));
    }
    return b;
}

Buffer snare(const Note&) {
    Buffer b(samplesFor(0.25));
    Noise n(42);
    OnePoleHighPass hp(900);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i);
        const double tone = std::sin(kTwoPi * 185.0 * t) * std::exp(-t / 0.04);
        b[i] = static_cast<float>(hp.process(n.next()) * std::exp(-t / 0.07) * 0.8 + tone * 0.6) *
               static_cast<float>(std::min(1.0, t / 0.001));
    }
    return b;
}

Buffer hat(const Note&) {
    Buffer b(samplesFor(0.06));
    Noise n(7);
    Biquad hp(Biquad::Type::HighPass, 7500, 0.7);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = hp.process(n.next()) * expDecay(tOf(i), 0.015);
    return b;
}

Buffer bass(const Note& note) {
    const Adsr env{0.004, 0.12, 0.6, 0.05};
    Buffer b(samplesFor(env.length(note.gate)));
    Osc tri(Wave::Triangle, note.hz), sub(Wave::Sine, note.hz);
    OnePoleLowPass lp(650);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = lp.process(0.7f * tri.next() + 0.5f * sub.next()) * env.at(tOf(i), note.gate);
    return b;
}

// An electric-piano voice: two-operator FM whose brightness fades as the note rings.
Buffer keys(const Note& note) {
    const Adsr env{0.003, 0.5, 0.45, 0.25};
    Buffer b(samplesFor(env.length(note.gate)));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = tOf(i);
        const double index = 1.4 * std::exp(-t / 0.25);
        const double mod = std::sin(kTwoPi * note.hz * t);
        const double v =
            std::sin(kTwoPi * note.hz * t + index * mod) + 0.12 * std::sin(kTwoPi * 2.0 * note.hz * t);
        b[i] = static_cast<float>(v) * env.at(t, note.gate);
    }
    return b;
}

// The melody: a rounded pulse with vibrato and a dotted-eighth echo.
Instrument lead(double echoSeconds) {
    return [echoSeconds](const Note& note) {
        const Adsr env{0.01, 0.1, 0.7, 0.08};
        const int repeats = 3;
        const float feedback = 0.35f;
        Buffer dry(samplesFor(env.length(note.gate)));
        Osc a(Wave::Pulse25, note.hz), c(Wave::Triangle, note.hz);
        OnePoleLowPass lp(2600);
        for (size_t i = 0; i < dry.size(); ++i) {
            const double t = tOf(i);
            const double vib =
                1.0 + 0.005 * std::sin(kTwoPi * 5.2 * t) * std::clamp((t - 0.15) / 0.2, 0.0, 1.0);
            a.setHz(note.hz * vib);
            c.setHz(note.hz * vib);
            dry[i] = lp.process(0.45f * a.next() + 0.55f * c.next()) * env.at(t, note.gate);
        }
        Buffer out(dry.size() + static_cast<size_t>(samplesFor(echoSeconds * repeats)), 0.0f);
        float g = 1.0f;
        for (int r = 0; r <= repeats; ++r, g *= feedback)
            mixInto(out, dry, samplesFor(echoSeconds * r), g);
        return out;
    };
}

eng::AudioClipPtr makeLevelMusic() {
    // Eight bars of sixteenths at 112 bpm over C G Am F | C G F G.
    StepSequencer seq(112.0, 4, 128);
    const double step = seq.stepSeconds();

    seq.track("lead", lead(step * 3),
              pattern("E5 - - - G5 - - - A5 - G5 - E5 - - - "
                      "D5 - - - . . D5 - E5 - D5 - B4 - - - "
                      "C5 - - - E5 - - - A5 - - - G5 - E5 - "
                      "F5 - - - E5 - C5 - D5 - - - - - . . "
                      "E5 - G5 - C6 - - - B5 - A5 - G5 - - - "
                      "D5 - - - G5 - - - B5 - A5 - G5 - - - "
                      "A5 - - - G5 - F5 - E5 - - - D5 - - - "
                      "D5 - E5 - D5 - B4 - G4 - - - . . . ."),
              0.32f, 0.15f);

    const char* roots[8] = {"C2", "G2", "A2", "F2", "C2", "G2", "F2", "G2"};
    std::string bassLine;
    for (const char* r : roots) {
        const std::string lo = r, hi = std::string(1, r[0]) + "3";
        for (int k = 0; k < 4; ++k)
            bassLine += lo + " . " + hi + " . ";
    }
    seq.track("bass", bass, pattern(bassLine), 0.5f);

    // Chord stabs, one track per voice of each chord.
    const char* chords[8][3] = {{"E4", "G4", "C5"}, {"D4", "G4", "B4"}, {"E4", "A4", "C5"},
                                {"F4", "A4", "C5"}, {"E4", "G4", "C5"}, {"D4", "G4", "B4"},
                                {"F4", "A4", "C5"}, {"D4", "G4", "B4"}};
    const float chordPan[3] = {-0.35f, 0.0f, 0.35f};
    for (int voice = 0; voice < 3; ++voice) {
        std::string line;
        for (auto& chord : chords) {
            const std::string n = chord[voice];
            line += n + " - - . . . " + n + " - " + n + " - - . . . " + n + " - ";
        }
        seq.track("keys" + std::to_string(voice), keys, pattern(line), 0.14f, chordPan[voice]);
    }

    seq.track("kick", kick, pattern("x . . . . . . . x . . x . . . ."), 0.8f);
    seq.track("snare", snare, pattern(". . . . x . . . . . . . x . . ."), 0.35f);
    seq.track("hat", hat, pattern("x . x . x . x . x . x . x . x x"), 0.12f, 0.3f);

    std::vector<float> stereo = seq.render(true);
    // Gentle bus saturation, then a level that leaves room for the effects on top.
    for (float& x : stereo)
        x = std::tanh(x * 1.1f);
    Buffer flat(stereo.begin(), stereo.end());
    normalize(flat, 0.7f);
    return eng::AudioClip::create("LevelMusic", std::move(flat), 2, kRate);
}

} // namespace

eng::AudioClipPtr button() {
    static const eng::AudioClipPtr c = baked::sound("Button", makeButton);
    return c;
}
eng::AudioClipPtr checkpoint() {
    static const eng::AudioClipPtr c = baked::sound("Checkpoint", makeCheckpoint);
    return c;
}
eng::AudioClipPtr checkpointChecker() {
    static const eng::AudioClipPtr c = baked::sound("Checkpoint_Checker", makeCheckpointChecker);
    return c;
}
eng::AudioClipPtr taskComplete() {
    static const eng::AudioClipPtr c = baked::sound("TaskComplete", makeTaskComplete);
    return c;
}
eng::AudioClipPtr typing() {
    static const eng::AudioClipPtr c = baked::sound("Typing", makeTyping);
    return c;
}
eng::AudioClipPtr trainIdle() {
    static const eng::AudioClipPtr c = baked::sound("TrainIdle", makeTrainIdle);
    return c;
}
eng::AudioClipPtr trainRunning() {
    static const eng::AudioClipPtr c = baked::sound("TrainRunning", makeTrainRunning);
    return c;
}
eng::AudioClipPtr trainBrake() {
    static const eng::AudioClipPtr c = baked::sound("TrainBrake", makeTrainBrake);
    return c;
}
eng::AudioClipPtr trainHorn() {
    static const eng::AudioClipPtr c = baked::sound("TrainHorn", makeTrainHorn);
    return c;
}
eng::AudioClipPtr levelMusic() {
    static const eng::AudioClipPtr c = baked::sound("LevelMusic", makeLevelMusic);
    return c;
}

std::vector<NamedClip> effectTable() {
    return {{"Button", button()},
            {"Checkpoint", checkpoint()},
            {"Checkpoint_Checker", checkpointChecker()},
            {"TaskComplete", taskComplete()},
            {"Typing", typing()}};
}

std::vector<eng::AudioClipPtr> all() {
    return {button(),    checkpoint(),   checkpointChecker(), taskComplete(), typing(),
            trainIdle(), trainRunning(), trainBrake(),        trainHorn(),    levelMusic()};
}

} // namespace content::sounds
