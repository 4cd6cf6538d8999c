#include <benchmark/benchmark.h>

#include "content/audio/CarSounds.h"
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
        node->SetPosition({static_cast<float>(i % 10) * 5.0f, 0, static_cast<float>(i / 10) * 5.0f});
        auto* s = node->AddComponent<engine::AudioSource>();
        s->Clip = clip;
        s->Loop = true;
        s->SpatialBlend = 1;
        s->Pitch = 1.0f + 0.01f * static_cast<float>(i);
    }
    eng.Tick(1.0f / 60.0f);
    for (auto _ : state) {
        eng.Tick(1.0f / 60.0f);
        benchmark::DoNotOptimize(audio->RenderSamples(800));
    }
    eng.RemoveModule(audio.get());
}
BENCHMARK(BM_AudioFrame)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseEngineLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(content::MakeEngineLoop(48000));
}
BENCHMARK(BM_SynthesiseEngineLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
