// Loading a free-ride map as the game does: parse, build, activate and run its first frame (the
// scripts' starts, the player's car, the physics bodies) with the game's types, headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Engine.h"
#include "game/cameras/PreviewCamera.h"
#include "game/main/GameSetup.h"

namespace {

struct MapWorld {
    std::unique_ptr<engine::Engine> Eng;
    std::unique_ptr<engine::SceneManager> Scenes;
    std::unique_ptr<engine::InputModule> Input;
    std::unique_ptr<engine::PhysicsWorld> World;
    std::unique_ptr<engine::RenderModule> Render;

    MapWorld() {
        engine::Log::SetEcho(false);
        engine::Time::ResetForTests();
        engine::RoutineScheduler::Clear();
        Eng = std::make_unique<engine::Engine>();
        engine::AssetDatabase::SetRoot(WP_BENCH_ASSETS);
        game::SetupGame(WP_BENCH_ASSETS);
        Scenes = std::make_unique<engine::SceneManager>(Eng.get(), -100);
        Input = std::make_unique<engine::InputModule>(false);
        World = std::make_unique<engine::PhysicsWorld>();
        Render = std::make_unique<engine::RenderModule>(nullptr);
        Render->SetHeadlessScreenSize(1280, 720);
        Eng->AddModule(Input.get(), -50);
        Eng->AddModule(World.get(), 100);
        Eng->AddModule(Render.get(), 400);
    }
    ~MapWorld() {
        Eng.reset();
        engine::RoutineScheduler::Clear();
    }
    /// Loads the scene and runs the frame that activates it; false when it did not load.
    bool Load(const std::string& name) {
        if (!engine::SceneManager::LoadScene(name)) return false;
        Eng->Tick(1.0f / 60);
        return engine::SceneManager::ActiveSceneName() == name;
    }
};

void BM_LoadMap(benchmark::State& state, const char* name) {
    game::PreviewCamera::SkipIntro = true;
    MapWorld w;
    // The first load also makes the meshes and textures the map uses (kept for later loads).
    auto t0 = std::chrono::steady_clock::now();
    if (!w.Load(name)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    const double coldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (auto _ : state) {
        if (!w.Load(name)) {
            state.SkipWithError("the scene did not load");
            break;
        }
    }
    state.counters["first_ms"] = coldMs;
}
BENCHMARK_CAPTURE(BM_LoadMap, StuntPark, "StuntPark")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMap, Trampoline, "Trampoline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMap, Rings, "Rings")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadMap, PrototypeScene, "PrototypeScene")->Unit(benchmark::kMillisecond);

}  // namespace
