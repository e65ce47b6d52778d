// Audio costs, as ratios: synthesis and OpenAL mixing against real time (how many seconds
// of sound one second of work makes), and a frame with playing sources against an empty one.
#include "engine/audio/audio.h"
#include "content/audio/sounds.h"
#include "content/audio/synth.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

eng::AudioClipPtr noiseClip(float seconds) {
    content::synth::Noise n(3);
    std::vector<float> s(static_cast<size_t>(seconds * 44100));
    for (float& x : s)
        x = 0.2f * n.next();
    return eng::AudioClip::create("noise", std::move(s), 1, 44100);
}

// Seconds of music per second of synthesis (the loop is made once per run, at first use).
void BM_SynthesiseMusicLoop(benchmark::State& state) {
    double audio = 0;
    for (auto _ : state) {
        content::synth::StepSequencer seq(112.0, 4, 128);
        seq.track(
            "bass",
            [](const content::synth::Note& n) {
                content::synth::Buffer b(content::synth::samplesFor(n.gate));
                content::synth::Osc o(content::synth::Wave::Saw, n.hz);
                for (float& x : b)
                    x = o.next();
                return b;
            },
            content::synth::pattern("C2 . C3 . G2 . G3 ."), 0.5f);
        auto out = seq.render(true);
        benchmark::DoNotOptimize(out.data());
        audio += seq.lengthSeconds();
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesiseMusicLoop)->Unit(benchmark::kMillisecond);

void BM_SynthesiseAllGameSounds(benchmark::State& state) {
    // The clips are cached after the first call; this measures that first call once per run.
    double audio = 0;
    for (auto _ : state) {
        for (const auto& c : content::sounds::all())
            audio += c->length();
    }
    state.counters["audio_s"] = audio / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SynthesiseAllGameSounds)->Iterations(1)->Unit(benchmark::kMillisecond);

// Seconds of a 32-voice 3D mix per second of OpenAL work.
void BM_OpenAlMix32Voices(benchmark::State& state) {
    eng::AudioDevice dev(eng::AudioOutputKind::Loopback);
    if (dev.silent()) {
        state.SkipWithError("no OpenAL loopback");
        return;
    }
    const auto clip = noiseClip(2.0f);
    for (int i = 0; i < 32; ++i) {
        eng::VoiceParams p;
        p.loop = true;
        p.spatialBlend = 1.0f;
        p.position = {std::sin(i * 0.7f) * 10, 0, std::cos(i * 0.7f) * 10};
        dev.play(clip, p);
    }
    double audio = 0;
    for (auto _ : state) {
        auto out = dev.render(1024);
        benchmark::DoNotOptimize(out.data());
        audio += 1024.0 / dev.renderRate();
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OpenAlMix32Voices)->Unit(benchmark::kMicrosecond);

// An engine frame with N moving sources playing (silent output); compare N against 0.
void BM_FrameWithPlayingSources(benchmark::State& state) {
    eng::AudioSystem::setDefaultOutput(eng::optionsFor(eng::AudioOutputKind::Silent));
    {
        eng::Engine engine;
        engine.sceneManager().registerScene("Bench", 0, nullptr);
        engine.loadSceneNow("Bench");
        const auto clip = noiseClip(1.0f);
        std::vector<eng::AudioSource*> sources;
        for (int i = 0; i < state.range(0); ++i) {
            auto* s = eng::createObject("s")->addComponent<eng::AudioSource>();
            s->clip = clip;
            s->loop = true;
            s->spatialBlend = 1.0f;
            s->play();
            sources.push_back(s);
        }
        engine.system<eng::AudioSystem>();
        float x = 0;
        for (auto _ : state) {
            x += 0.01f;
            for (auto* s : sources)
                s->object()->transform.setPosition({x, 0, 0});
            engine.frame(1.0 / 60);
        }
    }
    eng::AudioSystem::setDefaultOutput({});
    state.counters["sources"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithPlayingSources)->Arg(0)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace
