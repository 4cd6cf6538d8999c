/*
 * Times the audio code without a sound device: a game frame mixed through a loopback module, and
 * the synthesis of engine loops, effect clips and music. The frame benchmark ticks the engine and
 * then pulls the matching stretch of samples, so the update and the mixing are measured together.
 * The synthesis benchmarks call the content functions directly and need no engine.
 */
#include <chrono>

#include <benchmark/benchmark.h>

#include "content/audio/CarSounds.h"
#include "content/audio/EffectSounds.h"
#include "content/audio/EngineVoice.h"
#include "content/audio/Music.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"

namespace {

// One game frame with N looping 3-D sources: the module's per-frame update plus mixing 1/60 s.
void BM_AudioFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Time::ResetForTests();
    engine::Engine eng;
    auto audio = engine::AudioModule::CreateLoopback(48000);
    eng.AddModule(audio.get(), 100);
    auto clip = content::MakeEngineLoop(48000);
    for (int i = 0; i < state.range(0); ++i) {
        auto* node = engine::SceneNode::Create("Car");
        // Rows of ten, 5 units apart: source 23 stands at x = 15, z = 10, so the sources differ in
        // distance and direction.
        node->SetPosition({static_cast<float>(i % 10) * 5.0f, 0, static_cast<float>(i / 10) * 5.0f});
        auto* s = node->AddComponent<engine::AudioSource>();
        s->Clip = clip;
        s->Loop = true;
        s->SpatialBlend = 1;
        s->Pitch = 1.0f + 0.01f * static_cast<float>(i);
    }
    // One untimed tick first, which keeps the sources' first frame out of the measurement.
    eng.Tick(1.0f / 60.0f);
    for (auto _ : state) {
        eng.Tick(1.0f / 60.0f);
        // 800 samples are 1/60 s at 48000 Hz, the same time the tick above advances.
        benchmark::DoNotOptimize(audio->RenderSamples(800));
    }
    state.counters["playing"] = audio->PlayingSourceCount();
    // The audio module is declared after the engine and so is destroyed before it; it has to be
    // taken out here, or the engine would be left with a pointer to a dead module.
    eng.RemoveModule(audio.get());
}
BENCHMARK(BM_AudioFrame)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseEngineLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::MakeEngineLoop(48000));
}
BENCHMARK(BM_SynthesiseEngineLoop)->Unit(benchmark::kMillisecond);

// The three loops of one car's engine character (made once per character when a car spawns).
void BM_SynthesiseEngineVoice(benchmark::State& state) {
    content::EngineCharacter c;
    for (auto _ : state)
        for (int level = 0; level < 3; ++level) benchmark::DoNotOptimize(content::MakeEngineVoiceLoop(c, level, 48000));
}
BENCHMARK(BM_SynthesiseEngineVoice)->Unit(benchmark::kMillisecond);

// Every effect clip (what the first scene with a car loads, behind the loading screen).
void BM_SynthesiseAllEffects(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& name : content::EffectSoundNames()) benchmark::DoNotOptimize(content::MakeEffectSound(name, 48000));
    state.counters["clips"] = static_cast<double>(content::EffectSoundNames().size());
}
BENCHMARK(BM_SynthesiseAllEffects)->Unit(benchmark::kMillisecond);

// Rendering one music piece; "ms_per_music_s" is the cost of one second of music.
void BM_RenderMusic(benchmark::State& state) {
    const std::string& name = content::MusicPieceNames()[static_cast<size_t>(state.range(0))];
    state.SetLabel(name);
    double seconds = 0, ms = 0;
    for (auto _ : state) {
        // A clock of its own, because the ratio below needs render time and music length summed
        // over the same iterations.
        auto t0 = std::chrono::steady_clock::now();
        auto clip = content::RenderMusic(name);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        seconds += clip->Length();
        benchmark::DoNotOptimize(clip);
    }
    state.counters["music_s"] = seconds / static_cast<double>(state.iterations());
    // For example, 300 ms spent on a 60 s piece gives 5 ms per second of music.
    state.counters["ms_per_music_s"] = ms / seconds;
}
// DenseRange includes both ends, so this makes seven runs, and the list of piece names must have
// at least seven entries.
BENCHMARK(BM_RenderMusic)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
