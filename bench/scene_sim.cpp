// The play scene as a benchmark: headless simulation speed with the player car and six AI race cars
// on the scene's loop (simulated seconds per wall-clock second, one core), and the cost of rendering
// its frames at 1280x720 offscreen (CPU time of culling, submission and UI; frames per second), and
// what the instant-replay recorder costs per frame and holds in memory for its 30 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/RenderTypes.h"
#include "engine/replay/ReplaySystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "engine/ui/UiSystem.h"
#include "game/main/GameSetup.h"
#include "game/vehicle/CarController.h"
#include "game/ai/BaseAIControl.h"

using namespace engine;

namespace {

struct SceneRun {
    std::unique_ptr<Engine> Eng;
    std::unique_ptr<SceneManager> Scenes;
    std::unique_ptr<InputModule> Input;
    std::unique_ptr<PhysicsWorld> World;
    std::unique_ptr<UiSystem> Ui;
    std::unique_ptr<RenderModule> Render;
    int Cars = 0;

    std::unique_ptr<RenderWindow> Window;

    bool Loaded = false;

    /// scene empty: PrototypeScene with four more AI cars on its loop (the six-car run).
    explicit SceneRun(bool offscreenWindow = false, const std::string& scene = "") {
        Log::SetEcho(std::getenv("WP_BENCH_ECHO") != nullptr);
        Time::ResetForTests();
        RoutineScheduler::Clear();
        Eng = std::make_unique<Engine>();
        AssetDatabase::SetRoot(WP_BENCH_ASSETS);
        game::SetupGame(WP_BENCH_ASSETS);
        Scenes = std::make_unique<SceneManager>(Eng.get(), -100);
        Input = std::make_unique<InputModule>(false);
        World = std::make_unique<PhysicsWorld>();
        World->LoadLayerMatrixFile(std::string(WP_BENCH_ASSETS) + "/settings/physics.json");
        Ui = std::make_unique<UiSystem>(Eng.get(), 200);
        if (offscreenWindow) {
            WindowOptions w;
            w.Width = 1280;
            w.Height = 720;
            w.Offscreen = true;
            w.Vsync = false;
            Window = RenderWindow::Create(w);
        }
        Render = std::make_unique<RenderModule>(Window.get());
        if (!Window) Render->SetHeadlessScreenSize(1280, 720);
        Ui->SetScreenSize(1280, 720);
        Render->SetOverlayCallback([this]() -> const DrawList2D* {
            Overlay.Clear();
            Ui->BuildDrawList(Overlay);
            return &Overlay;
        });
        Eng->AddModule(Input.get(), -50);
        Eng->AddModule(World.get(), 100);
        Eng->AddModule(Render.get(), 400);
        if (!SceneManager::LoadScene(scene.empty() ? "PrototypeScene" : scene)) return;
        Eng->Tick(1.0f / 60);
        Loaded = true;
        Input->FeedAxisOverride("Vertical", 1);  // the player car drives too
        if (!scene.empty()) {
            Eng->Tick(1.0f / 60);
            for (auto* c : Eng->FindObjectsOfType<game::CarController>()) c->EngineIsOn = true;
            return;
        }
        // The scene's two AI cars and four more on the same loop, on its straights, a car length apart at least.
        auto tpl = AssetDatabase::Load<SceneNode>("templates/AIRaceCar");
        if (!tpl) return;
        const struct { Vec3 at; float heading; } spots[] = {
            {{28, 0.3f, -60}, 180}, {{28, 0.3f, -78}, 180}, {{10, 0.3f, -44}, 90}, {{10, 0.3f, -97}, -90}};
        int n = 0;
        for (const auto& s : spots)
            if (SceneNode* car = Instantiate(*tpl.Value(), nullptr, s.at, math::Euler(0, s.heading, 0)))
                car->Name = "BenchAICar" + std::to_string(++n);
        Eng->Tick(1.0f / 60);
        Cars = static_cast<int>(Eng->FindObjectsOfType<game::BaseAIControl>().size());
        for (auto* c : Eng->FindObjectsOfType<game::CarController>()) c->EngineIsOn = true;
    }
    DrawList2D Overlay;

    ~SceneRun() {
        Eng->Shutdown();
        Render.reset();
        Window.reset();
        Ui.reset();
        Scenes.reset();
    }
};

void BM_PrototypeSceneSixAICars(benchmark::State& state) {
    SceneRun run;
    if (run.Cars != 6) {
        state.SkipWithError("PrototypeScene or the car template did not load");
        return;
    }
    const float dt = 1.0f / 60;
    double simulated = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        run.Eng->Tick(dt);
        simulated += dt;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["cars"] = run.Cars + 1;  // with the player's
    state.counters["log_errors"] = Log::ErrorCount();
}
BENCHMARK(BM_PrototypeSceneSixAICars)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_PrototypeSceneRenderFrame(benchmark::State& state) {
    SceneRun run(true);
    if (!run.Window || run.Cars != 6) {
        state.SkipWithError("no offscreen window or the scene did not load");
        return;
    }
    const float dt = 1.0f / 60;
    for (int i = 0; i < 30; ++i) run.Eng->Tick(dt);  // warm: uploads, shadow map
    double cpuMs = 0;
    int frames = 0;
    for (auto _ : state) {
        run.Eng->Tick(dt);
        run.Window->Finish();
        const RenderStats& st = run.Render->Stats();
        cpuMs += st.CullMs + st.SubmitMs;
        ++frames;
    }
    const RenderStats& st = run.Render->Stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["cull_submit_ms"] = frames ? cpuMs / frames : 0;
    state.counters["draw_calls"] = st.DrawCalls;
    state.counters["triangles"] = static_cast<double>(st.Triangles);
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_PrototypeSceneRenderFrame)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// The same frame with every mesh renderer, particle system and trail switched off: what the frame
// costs with no scene to draw (clears, sky, resolve, the post passes, the UI and the copy out). No
// change to draw calls or scene shading can take a frame below this.
void BM_PrototypeSceneRenderFrameNothingDrawn(benchmark::State& state) {
    SceneRun run(true);
    if (!run.Window || run.Cars != 6) {
        state.SkipWithError("no offscreen window or the scene did not load");
        return;
    }
    const float dt = 1.0f / 60;
    auto hideAll = [&] {
        for (auto* r : run.Eng->FindObjectsOfType<MeshRenderer>()) r->SetEnabled(false);
        for (auto* p : run.Eng->FindObjectsOfType<ParticleSystem>()) p->SetEnabled(false);
        for (auto* t : run.Eng->FindObjectsOfType<TrailRenderer>()) t->SetEnabled(false);
    };
    for (int i = 0; i < 30; ++i) run.Eng->Tick(dt), hideAll();  // parts come and go as cars spawn
    int frames = 0;
    for (auto _ : state) {
        hideAll();
        run.Eng->Tick(dt);
        run.Window->Finish();
        ++frames;
    }
    const RenderStats& st = run.Render->Stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = st.DrawCalls;
    state.counters["triangles"] = static_cast<double>(st.Triangles);
}
BENCHMARK(BM_PrototypeSceneRenderFrameNothingDrawn)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();

// A crash as the player sees it: PrototypeScene's car at full throttle from the start into the
// wall ahead, 600 frames of 1/60 s drawn at 1280x720 offscreen: the sprite draws (particles and
// trails) and live particles per frame. WP_BENCH_SCREENSHOT (with WP_BENCH_SCREENSHOT_FRAME, the
// frame counted from 1) keeps a picture of one frame.
void BM_PrototypeSceneCrashSprites(benchmark::State& state) {
    const char* shot = std::getenv("WP_BENCH_SCREENSHOT");
    const char* shotFrame = std::getenv("WP_BENCH_SCREENSHOT_FRAME");
    const int shootAt = shotFrame ? std::atoi(shotFrame) : 0;
    int maxDraws = 0, maxParticles = 0, framesWithSprites = 0, frames = 0;
    double draws = 0, particles = 0, spriteFrames = 0;
    for (auto _ : state) {
        SceneRun run(true, "PrototypeScene");
        if (!run.Window || !run.Loaded) {
            state.SkipWithError("no offscreen window or the scene did not load");
            return;
        }
        for (int i = 1; i <= 600; ++i) {
            run.Eng->Tick(1.0f / 60);
            const RenderStats& st = run.Render->Stats();
            if (shot && i == shootAt) run.Window->Screenshot(shot);
            maxDraws = std::max(maxDraws, st.SpriteDrawCalls);
            maxParticles = std::max(maxParticles, st.Particles);
            draws += st.SpriteDrawCalls;
            particles += st.Particles;
            if (st.SpriteDrawCalls > 0) ++framesWithSprites, ++spriteFrames;
            ++frames;
        }
    }
    state.counters["sprite_draws_max"] = maxDraws;
    state.counters["sprite_draws_per_frame"] = frames ? draws / frames : 0;
    state.counters["sprite_draws_per_drawn_frame"] = spriteFrames ? draws / spriteFrames : 0;
    state.counters["frames_with_sprites"] = framesWithSprites;
    state.counters["particles_max"] = maxParticles;
    state.counters["particles_per_frame"] = frames ? particles / frames : 0;
}
BENCHMARK(BM_PrototypeSceneCrashSprites)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

/// The replay system with its own frame work timed.
struct TimedReplay : ReplaySystem {
    using ReplaySystem::ReplaySystem;
    double Seconds = 0;
    void AfterFrame() override {
        auto t0 = std::chrono::steady_clock::now();
        ReplaySystem::AfterFrame();
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_PrototypeSceneSixAICarsRecording(benchmark::State& state) {
    SceneRun run;
    if (run.Cars != 6) {
        state.SkipWithError("PrototypeScene or the car template did not load");
        return;
    }
    TimedReplay replay(run.Eng.get());
    run.Eng->AddModule(&replay, 350);
    const float dt = 1.0f / 60;
    // Fill the 30 s ring first: the cost and size that matter are those of a full buffer.
    for (int i = 0; i < 1900; ++i) run.Eng->Tick(dt);
    replay.Seconds = 0;
    double tickSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        run.Eng->Tick(dt);
        tickSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frames;
    }
    const auto& rec = replay.Recorder();
    state.counters["record_us_per_frame"] = replay.Seconds / frames * 1e6;
    state.counters["frame_us"] = tickSeconds / frames * 1e6;
    state.counters["record_share_of_frame_pct"] = 100 * replay.Seconds / tickSeconds;
    state.counters["record_share_of_60fps_pct"] = 100 * (replay.Seconds / frames) / (1.0 / 60);
    state.counters["buffer_s"] = rec.Buffer().Duration();
    state.counters["buffer_MB"] = rec.Bytes() / 1048576.0;
    state.counters["MB_per_s"] = rec.Bytes() / 1048576.0 / std::max(rec.Buffer().Duration(), 1e-9);
    state.counters["slots"] = static_cast<double>(rec.Buffer().Slots.size());
    state.counters["cars"] = run.Cars + 1;
    run.Eng->RemoveModule(&replay);
}
BENCHMARK(BM_PrototypeSceneSixAICarsRecording)->Unit(benchmark::kMicrosecond)->Iterations(600);
// Every map as it ships: headless simulation speed with the cars the map has (its AI cars and
// the player's), and the cost of the driving camera's start view at 1280x720 offscreen.
struct MapRun {
    SceneRun Run;
    bool Loaded = false;
    int Cars = 0;
    MapRun(const std::string& scene, bool window) : Run(window, scene) {
        Loaded = Run.Loaded;
        Cars = static_cast<int>(Run.Eng->FindObjectsOfType<game::CarController>().size());
    }
};

const char* const Maps[] = {"PrototypeScene", "Challenges", "StuntPark", "Trampoline", "Rings", "Menu"};

void BM_MapSimulation(benchmark::State& state) {
    const std::string scene = Maps[state.range(0)];
    state.SetLabel(scene);
    MapRun map(scene, false);
    if (!map.Loaded) {
        state.SkipWithError(("scene " + scene + " did not load").c_str());
        return;
    }
    const float dt = 1.0f / 60;
    double simulated = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        map.Run.Eng->Tick(dt);
        simulated += dt;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["cars"] = map.Cars;
    state.counters["log_errors"] = Log::ErrorCount();
}
BENCHMARK(BM_MapSimulation)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->Iterations(1500);

// level: the quality preset (0 Low, 1 Medium, 2 High) set once the map is loaded; -1 keeps the
// render module's own (High).
void StartView(benchmark::State& state, int level) {
    const std::string scene = Maps[state.range(0)];
    MapRun map(scene, true);
    if (!map.Run.Window || !map.Loaded) {
        state.SetLabel(scene);
        state.SkipWithError(("no offscreen window or scene " + scene + " did not load").c_str());
        return;
    }
    if (level >= 0) map.Run.Render->SetQualityLevel(level);
    state.SetLabel(scene + " " + RenderModule::QualityName(map.Run.Render->QualityLevel()));
    // The camera stays where the map starts it: no input, the cars held still.
    map.Run.Input->FeedAxisOverride("Vertical", 0);
    const float dt = 1.0f / 60;
    for (int i = 0; i < 30; ++i) map.Run.Eng->Tick(dt);  // warm: uploads, shadow map
    double cpuMs = 0;
    int frames = 0;
    for (auto _ : state) {
        map.Run.Eng->Tick(dt);
        map.Run.Window->Finish();
        const RenderStats& st = map.Run.Render->Stats();
        cpuMs += st.CullMs + st.SubmitMs;
        ++frames;
    }
    const RenderStats& st = map.Run.Render->Stats();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["cull_submit_ms"] = frames ? cpuMs / frames : 0;
    state.counters["draw_calls"] = st.DrawCalls;
    state.counters["triangles"] = static_cast<double>(st.Triangles);
    state.counters["shadow_draws"] = st.ShadowDrawCalls;
    state.counters["shadow_tris"] = static_cast<double>(st.ShadowTriangles);
    state.counters["sprite_draws"] = st.SpriteDrawCalls;
    state.counters["ui_draws"] = st.OverlayDrawCalls;
    state.counters["post_draws"] = st.PostDrawCalls;
    state.counters["preset"] = map.Run.Render->QualityLevel();
    state.counters["group_draws"] = st.GroupBatches;
    state.counters["grouped_parts"] = st.GroupedParts;
}

void BM_MapStartView(benchmark::State& state) { StartView(state, -1); }
BENCHMARK(BM_MapStartView)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Every map at every preset (range(1)): the start views at Low and Medium beside High.
void BM_MapStartViewPreset(benchmark::State& state) { StartView(state, static_cast<int>(state.range(1))); }
BENCHMARK(BM_MapStartViewPreset)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
