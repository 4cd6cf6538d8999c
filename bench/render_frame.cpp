// Render cost: CPU time of culling and submission for a yard of ~300 renderers, and whole
// 1280x720 offscreen frames per second (on this machine: Mesa's software rasteriser).
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/mesh/VertexOcclusion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"

using namespace engine;

// Every heap allocation of the process, so a frame's count can be read off (a relaxed count costs
// the other benchmarks nothing measurable).
namespace {
std::atomic<uint64_t> g_allocations{0};
}
// GCC sees the inlined free() meet its own idea of operator new and warns of a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

MeshPtr Box(int segments) {
    // A subdivided box so the triangle count resembles a car part rather than 12 triangles.
    auto m = std::make_shared<Mesh>();
    m->SubMeshes.emplace_back();
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = s;
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            uint32_t base = static_cast<uint32_t>(m->Vertices.size());
            for (int j = 0; j <= segments; ++j)
                for (int i = 0; i <= segments; ++i) {
                    float a = i / float(segments) - 0.5f, b = j / float(segments) - 0.5f;
                    m->Vertices.push_back(n * 0.5f + u * a + v * b);
                    m->Normals.push_back(n);
                    m->Uvs.emplace_back(i / float(segments), j / float(segments));
                }
            auto& idx = m->SubMeshes[0].Indices;
            for (int j = 0; j < segments; ++j)
                for (int i = 0; i < segments; ++i) {
                    uint32_t k = base + j * (segments + 1) + i, r = k + segments + 1;
                    Vec3 a = m->Vertices[k], b = m->Vertices[k + 1], c = m->Vertices[r + 1];
                    bool out = glm::dot(glm::cross(b - a, c - a), n) > 0;
                    if (out) idx.insert(idx.end(), {k, k + 1, r + 1, k, r + 1, r});
                    else idx.insert(idx.end(), {k, r + 1, k + 1, k, r, r + 1});
                }
        }
    m->RecalculateBounds();
    return m;
}

struct Yard {
    std::unique_ptr<engine::Engine> Engine;
    std::unique_ptr<RenderWindow> Window;
    std::unique_ptr<RenderModule> Render;

    explicit Yard(bool withWindow, int renderers = 300, bool staticParts = false) {
        Log::SetEcho(false);
        Time::ResetForTests();
        Engine = std::make_unique<engine::Engine>();
        if (withWindow) {
            WindowOptions o;
            o.Width = 1280;
            o.Height = 720;
            o.Offscreen = true;
            o.Vsync = false;
            Window = RenderWindow::Create(o);
        }
        Render = std::make_unique<RenderModule>(Window.get());
        Engine->AddModule(Render.get(), 100);

        auto* cam = SceneNode::Create("Camera");
        cam->Tag = "MainCamera";
        cam->SetPosition({0, 6, -30});
        cam->LookAt({0, 0, 10});
        cam->AddComponent<Camera>()->FarClip = 500;
        auto* sun = SceneNode::Create("Sun");
        sun->SetRotation(math::LookRotation(glm::normalize(Vec3(0.4f, -1, 0.5f))));
        sun->AddComponent<Light>()->Type = LightType::Directional;
        for (int i = 0; i < 4; ++i) {
            auto* lamp = SceneNode::Create("Lamp");
            lamp->SetPosition({-20.0f + i * 13, 3, 10});
            auto* l = lamp->AddComponent<Light>();
            l->Range = 12;
            l->Intensity = 2;
        }
        auto ground = std::make_shared<Material>("Ground");
        ground->SetMainColor({0.4f, 0.42f, 0.38f});
        auto* g = SceneNode::Create("Ground");
        g->SetLocalScale({200, 0.1f, 200});
        g->AddComponent<MeshHolder>()->SetSharedMesh(Box(1));
        g->AddComponent<MeshRenderer>()->SetSharedMaterial(ground);

        MeshPtr part = Box(6);  // 432 triangles
        std::vector<MaterialPtr> paints;
        // A bumpy tile so the normal-map cost is real.
        std::vector<uint8_t> bumpPx(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &bumpPx[(y * 64 + x) * 4];
                p[0] = static_cast<uint8_t>(128 + 90 * std::sin(x * 0.4f)), p[1] = static_cast<uint8_t>(128 + 90 * std::cos(y * 0.4f));
                p[2] = 230, p[3] = 255;
            }
        auto bump = std::make_shared<Texture>(64, 64, bumpPx);
        bump->Srgb = false;
        ground->SetTexture("_BumpMap", bump);
        for (int i = 0; i < 8; ++i) {
            auto m = std::make_shared<Material>("Paint");
            m->SetTexture("_BumpMap", bump);
            // Two of the paints glow, as lamps do, so bloom has something to spread.
            if (i % 4 == 3) m->SetColor("_EmissionColor", Color(3, 2, 0.5f));
            m->SetMainColor({0.2f + 0.1f * i, 0.3f, 0.9f - 0.1f * i});
            m->SetFloat("_Metallic", i % 2 ? 0.8f : 0.0f);
            m->SetFloat("_Glossiness", 0.3f + 0.08f * i);
            paints.push_back(m);
        }
        // A grid that reaches past the view on all sides, so culling has work to do.
        int side = static_cast<int>(std::ceil(std::sqrt(renderers)));
        for (int i = 0; i < renderers; ++i) {
            auto* n = SceneNode::Create("Part");
            int x = i % side, z = i / side;
            n->SetPosition({(x - side / 2) * 4.0f, 0.75f, (z - side / 2) * 4.0f + 20});
            n->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            n->SetLocalScale({1.8f, 1.5f, 3.5f});
            n->AddComponent<MeshHolder>()->SetSharedMesh(part);
            auto* r = n->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(paints[static_cast<size_t>(i) % paints.size()]);
            r->Static = staticParts;
        }
        auto* smoke = SceneNode::Create("Smoke");
        smoke->SetPosition({0, 1, 0});
        auto* ps = smoke->AddComponent<ParticleSystem>();
        ps->EmissionRate = 60;
        ps->StartLifetime = 3;
    }
    ~Yard() {
        if (Engine) Engine->RemoveModule(Render.get());
        Engine.reset();  // components go before the GL device and context
        Render.reset();
        Window.reset();
    }
};

void Counters(benchmark::State& state, const Yard& yard, double cull, double submit) {
    double n = static_cast<double>(state.iterations());
    state.counters["cull_ms"] = cull / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["visible"] = yard.Render->Stats().VisibleRenderers;
    state.counters["renderers"] = yard.Render->Stats().Renderers;
    state.counters["draws"] = yard.Render->Stats().DrawCalls;
    state.counters["tris"] = static_cast<double>(yard.Render->Stats().Triangles);
    state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_HeadlessCullFrame(benchmark::State& state) {
    Yard yard(false, static_cast<int>(state.range(0)));
    yard.Engine->Tick(1.0f / 60);
    double cull = 0;
    for (auto _ : state) {
        yard.Engine->Tick(1.0f / 60);
        cull += yard.Render->Stats().CullMs;
    }
    Counters(state, yard, cull, 0);
}
BENCHMARK(BM_HeadlessCullFrame)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// range(0): quality level. Real time, because the software rasteriser works on other threads.
void BM_OffscreenFrame720p(benchmark::State& state) {
    Yard yard(true);
    if (!yard.Window) {
        state.SkipWithError("no offscreen GL context on this machine");
        return;
    }
    yard.Render->SetQualityLevel(static_cast<int>(state.range(0)));
    for (int i = 0; i < 3; ++i) yard.Engine->Tick(1.0f / 60);  // uploads and target creation
    yard.Window->Finish();
    double cull = 0, submit = 0;
    for (auto _ : state) {
        yard.Engine->Tick(1.0f / 60);
        yard.Window->Finish();
        cull += yard.Render->Stats().CullMs;
        submit += yard.Render->Stats().SubmitMs;
    }
    if (const char* shot = std::getenv("WP_BENCH_SCREENSHOT")) yard.Window->Screenshot(shot);
    Counters(state, yard, cull, submit);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(yard.Window->GpuName());
}
BENCHMARK(BM_OffscreenFrame720p)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The cost of each effect on the High preset (range(0) the effect), whole 1280x720 frames. The
// frames alternate between the effect on and off, so a busy machine slows both alike; on_ms and
// off_ms are the means, cost_ms their difference.
enum Effect { Ssao, Bloom, Cascades, NormalMaps, Msaa, Fxaa, Clouds, EffectCount };
const char* const EffectNames[] = {"ssao", "bloom", "3 cascades vs 1", "normal maps", "msaa 4x vs none",
                                   "fxaa (msaa off)", "clouds"};

void SetEffect(Yard& yard, Effect effect, bool on) {
    QualitySettings& q = yard.Render->Quality;
    switch (effect) {
        case Ssao: q.Ssao = on; break;
        case Bloom: q.Bloom = on; break;
        case Cascades: q.ShadowCascades = on ? 3 : 1; break;
        case NormalMaps: q.NormalMaps = on; break;
        case Msaa: q.Msaa = on ? 4 : 0, q.Fxaa = false; break;
        case Fxaa: q.Msaa = 0, q.Fxaa = on; break;
        case Clouds: yard.Render->Environment.CloudCover = on ? 0.35f : 0.0f; break;
        default: break;
    }
}

void BM_EffectCost720p(benchmark::State& state) {
    const auto effect = static_cast<Effect>(state.range(0));
    Yard yard(true, 300);
    if (!yard.Window) {
        state.SkipWithError("no offscreen GL context on this machine");
        return;
    }
    yard.Render->SetQualityLevel(2);
    double ms[2] = {0, 0};
    int frames[2] = {0, 0};
    int draws[2] = {0, 0};
    auto frame = [&](bool on) {
        SetEffect(yard, effect, on);
        auto t0 = std::chrono::steady_clock::now();
        yard.Engine->Tick(1.0f / 60);
        yard.Window->Finish();
        ms[on] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        ++frames[on];
        draws[on] = yard.Render->Stats().DrawCalls;
    };
    for (int i = 0; i < 4; ++i) frame(i % 2 == 0);  // uploads, targets and the first batch build
    ms[0] = ms[1] = 0;
    frames[0] = frames[1] = 0;
    bool on = true;
    for (auto _ : state) {
        frame(on);
        on = !on;
    }
    double onMs = frames[1] ? ms[1] / frames[1] : 0, offMs = frames[0] ? ms[0] / frames[0] : 0;
    state.counters["on_ms"] = onMs;
    state.counters["off_ms"] = offMs;
    state.counters["cost_ms"] = onMs - offMs;
    state.counters["draws_on"] = draws[1];
    state.counters["draws_off"] = draws[0];
    state.SetLabel(EffectNames[effect]);
}
BENCHMARK(BM_EffectCost720p)->DenseRange(0, EffectCount - 1, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

// The yard's 300 parts as static geometry (range(0) 1) or as separate renderers (0). Batching
// is a property of the scene, so this compares two runs rather than alternating frames.
void BM_StaticBatching720p(benchmark::State& state) {
    Yard yard(true, 300, state.range(0) != 0);
    if (!yard.Window) {
        state.SkipWithError("no offscreen GL context on this machine");
        return;
    }
    yard.Render->SetQualityLevel(2);
    for (int i = 0; i < 3; ++i) yard.Engine->Tick(1.0f / 60);
    yard.Window->Finish();
    for (auto _ : state) {
        yard.Engine->Tick(1.0f / 60);
        yard.Window->Finish();
    }
    Counters(state, yard, 0, 0);
    // What the merged geometry keeps in CPU memory beside its GPU copy.
    state.counters["static_batch_KiB"] = static_cast<double>(yard.Render->StaticBatches().CpuBytes()) / 1024.0;
    state.SetLabel(state.range(0) ? "static batching on" : "static batching off");
}
BENCHMARK(BM_StaticBatching720p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A crash's worth of effects: range(0) emitters of sparks (additive, fast, falling), tyre smoke
// (alpha, large, slow) and dust (alpha, low, wide) in a field in front of the camera, each at its
// steady state, plus a skid-mark trail per eight emitters. Whole 1280x720 frames on the Low
// preset, so the sprite pass is not hidden behind the post effects; submit_ms is the CPU side.
struct EffectField {
    Yard Scene;
    explicit EffectField(int emitters) : Scene(true, 0) {
        if (!Scene.Window) return;
        Scene.Render->SetQualityLevel(0);
        int side = static_cast<int>(std::ceil(std::sqrt(emitters)));
        for (int i = 0; i < emitters; ++i) {
            auto* n = SceneNode::Create("Effect");
            int x = i % side, z = i / side;
            n->SetPosition({(x - side / 2) * 2.5f, 0.3f, (z - side / 2) * 2.5f + 10});
            n->SetEulerAngles({-90, 0, 0});  // up
            auto* ps = n->AddComponent<ParticleSystem>();
            ps->Seed(static_cast<uint64_t>(i) + 1);
            switch (i % 3) {
                case 0:  // sparks
                    ps->Blend = ParticleBlend::Additive;
                    ps->StartColor = Color(1, 0.7f, 0.3f);
                    ps->StartSize = 0.08f, ps->StartLifetime = 0.6f, ps->StartSpeed = 6;
                    ps->GravityModifier = 1, ps->EmissionRate = 120, ps->ConeAngle = 40;
                    break;
                case 1:  // tyre smoke
                    ps->StartColor = Color(0.8f, 0.8f, 0.82f, 0.5f);
                    ps->StartSize = 1.2f, ps->EndSizeMultiplier = 3, ps->StartLifetime = 2.5f;
                    ps->StartSpeed = 0.8f, ps->Drag = 0.5f, ps->EmissionRate = 25;
                    break;
                default:  // dust
                    ps->StartColor = Color(0.6f, 0.5f, 0.35f, 0.6f);
                    ps->StartSize = 0.5f, ps->EndSizeMultiplier = 2, ps->StartLifetime = 1.5f;
                    ps->StartSpeed = 1.5f, ps->ConeAngle = 70, ps->Drag = 1, ps->EmissionRate = 40;
                    break;
            }
        }
        for (int i = 0; i < (emitters + 7) / 8; ++i) {
            auto* n = SceneNode::Create("Skid");
            auto* t = n->AddComponent<TrailRenderer>();
            t->Time = 4, t->StartWidth = t->EndWidth = 0.25f, t->FlatNormal = {0, 1, 0};
            t->StartColor = Color(0.05f, 0.05f, 0.05f, 0.8f);
            Trails.push_back(n);
        }
    }
    // The skid trails run in circles so they keep their length.
    void Tick() {
        Clock += 1.0f / 60;
        for (size_t i = 0; i < Trails.size(); ++i) {
            float a = Clock * 1.5f + static_cast<float>(i);
            Trails[i]->SetPosition({std::cos(a) * 4 + (static_cast<float>(i) - 2) * 3, 0.02f, std::sin(a) * 4 + 12});
        }
        Scene.Engine->Tick(1.0f / 60);
    }
    std::vector<SceneNode*> Trails;
    float Clock = 0;
};

void BM_Particles720p(benchmark::State& state) {
    EffectField field(static_cast<int>(state.range(0)));
    if (!field.Scene.Window) {
        state.SkipWithError("no offscreen GL context on this machine");
        return;
    }
    for (int i = 0; i < 180; ++i) field.Tick();  // 3 s: every emitter at its steady count
    field.Scene.Window->Finish();
    double submit = 0, cull = 0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        field.Tick();
        field.Scene.Window->Finish();
        allocs += g_allocations.load(std::memory_order_relaxed) - a0;
        submit += field.Scene.Render->Stats().SubmitMs;
        cull += field.Scene.Render->Stats().CullMs;
    }
    const RenderStats& st = field.Scene.Render->Stats();
    double n = static_cast<double>(state.iterations());
    state.counters["submit_ms"] = submit / n;
    state.counters["cull_ms"] = cull / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["particles"] = st.Particles;
    state.counters["sprite_draws"] = st.SpriteDrawCalls;
    state.counters["draws"] = st.DrawCalls;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    if (const char* shot = std::getenv("WP_BENCH_SCREENSHOT")) field.Scene.Window->Screenshot(shot);
}
BENCHMARK(BM_Particles720p)->Arg(12)->Arg(48)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Baking vertex occlusion over a map's static geometry happens once at load.
void BM_BakeVertexOcclusion(benchmark::State& state) {
    MeshPtr box = Box(6);
    std::vector<MeshPtr> parts;
    for (int i = 0; i < 100; ++i) {
        auto m = box->Clone();
        for (Vec3& v : m->Vertices) v = v * Vec3(1.8f, 1.5f, 3.5f) + Vec3((i % 10) * 4.0f, 0.75f, (i / 10) * 4.0f);
        parts.push_back(m);
    }
    std::vector<Mesh*> targets;
    std::vector<const Mesh*> occluders;
    for (auto& m : parts) targets.push_back(m.get()), occluders.push_back(m.get());
    for (auto _ : state) BakeVertexOcclusion(targets, occluders);
    state.counters["vertices"] = static_cast<double>(parts.size() * box->Vertices.size());
}
BENCHMARK(BM_BakeVertexOcclusion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
