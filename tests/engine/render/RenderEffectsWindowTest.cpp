// Each post effect does what it is for, measured on pixels: bloom spreads light past a lamp's
// edge, screen-space occlusion darkens an inside corner, the shadow cascades reach far, the lens
// blur softens what is off the focus and leaves what is on it.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/mesh/MeshHolder.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "engine/render/SceneLook.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneScript.h"
#include "engine/render/StaticBatch.h"
#include "RenderTestScene.h"
#include "RenderWindowFixture.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

class RenderEffects : public rendertest::WindowFixture {
protected:
    MeshRenderer* Box(const Vec3& at, const Vec3& size, const Color& c, const Color& emit = Color::Black()) {
        auto m = std::make_shared<Material>("Box");
        m->SetMainColor(c);
        m->SetColor("_EmissionColor", emit);
        auto* n = SceneNode::Create("Box");
        n->SetPosition(at);
        n->SetLocalScale(size);
        return rendertest::AddRenderer(n, rendertest::Cube(1), m);
    }
    // Mean luma (0..255) of a square of pixels around a world point.
    float LumaAt(const std::vector<uint8_t>& px, int w, int h, const Vec3& world, int half = 1) {
        Vec3 s = Camera::Main()->WorldToScreenPoint(world);
        int cx = static_cast<int>(s.x), cy = h - 1 - static_cast<int>(s.y);
        float sum = 0;
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                sum += 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
                ++n;
            }
        return n ? sum / n : 0;
    }
    std::vector<uint8_t> Frame(int& w, int& h) {
        Tick(2);
        std::vector<uint8_t> px;
        EXPECT_TRUE(window->ReadPixels(px, w, h).Ok);
        return px;
    }

};

TEST_F(RenderEffects, BloomSpreadsALampPastItsEdge) {
    sun->Intensity = 0.05f;  // night, so the glow is what lights the sky around the lamp
    render->Environment.SkyZenith = render->Environment.SkyHorizon = {0.02f, 0.02f, 0.04f};
    camera->SetPosition({0, 0, -6});
    camera->LookAt({0, 0, 0});
    Box({0, 0, 0}, {0.4f, 0.4f, 0.4f}, Color::Black(), Color(8, 7, 5));
    const Vec3 beside{0.55f, 0, 0};  // a little outside the lamp's silhouette
    int w = 0, h = 0;
    render->Quality.Bloom = false;
    auto off = Frame(w, h);
    render->Quality.Bloom = true;
    auto on = Frame(w, h);
    EXPECT_GT(LumaAt(on, w, h, beside), LumaAt(off, w, h, beside) + 8) << "no glow around the lamp";
    EXPECT_GT(LumaAt(on, w, h, {0, 0, 0}), 200) << "the lamp itself";
}

TEST_F(RenderEffects, ScreenSpaceOcclusionDarkensAnInsideCorner) {
    camera->SetPosition({0, 2.5f, -5});
    camera->LookAt({0, 0.3f, 0});
    sun->Intensity = 0.0f;  // ambient light only: occlusion is what varies
    Box({0, -0.5f, 0}, {20, 1, 20}, Color(0.8f, 0.8f, 0.8f));   // floor, top at y = 0
    Box({0, 1.0f, 1.5f}, {20, 2, 1}, Color(0.8f, 0.8f, 0.8f));  // wall, face at z = 1
    const Vec3 corner{0, 0.03f, 0.97f}, open{0, 0.0f, -1.5f};
    int w = 0, h = 0;
    render->Quality.Ssao = false;
    auto off = Frame(w, h);
    render->Quality.Ssao = true;
    auto on = Frame(w, h);
    float cornerDrop = LumaAt(off, w, h, corner) - LumaAt(on, w, h, corner);
    float openDrop = LumaAt(off, w, h, open) - LumaAt(on, w, h, open);
    EXPECT_GT(cornerDrop, 10) << "the corner did not darken";
    EXPECT_LT(openDrop, 4) << "open floor darkened";
}

// The sky goes in behind the opaque scene and before the see-through one, with and without
// multisampling: it must not paint over a box, and a glass pane in front of it still shows it.
TEST_F(RenderEffects, TheSkyFillsOnlyWhatNothingCovers) {
    sun->Intensity = 1.0f;
    render->Environment.SkyZenith = render->Environment.SkyHorizon = {0.2f, 0.4f, 0.9f};
    camera->SetPosition({0, 0, -6});
    camera->LookAt({0, 0, 0});
    Box({-1.2f, 0, 0}, {1, 1, 1}, Color(0.9f, 0.1f, 0.1f));
    MeshRenderer* pane = Box({1.2f, 0, -1}, {1, 1, 0.05f}, Color(0.1f, 0.9f, 0.1f, 0.5f));
    pane->SharedMaterial()->RenderQueue = 3000;
    const Vec3 box{-1.2f, 0, -0.5f}, glass{1.2f, 0, -1.03f}, open{0, 1.6f, 0};
    for (int level : {2, 0}) {
        SCOPED_TRACE(level == 2 ? "High, multisampled" : "Low");
        render->SetQualityLevel(level);
        render->Environment.Fog = false;
        render->Environment.CloudCover = 0;
        int w = 0, h = 0;
        auto px = Frame(w, h);
        auto rgb = [&](const Vec3& world) {
            Vec3 sp = Camera::Main()->WorldToScreenPoint(world);
            int x = static_cast<int>(sp.x), y = h - 1 - static_cast<int>(sp.y);
            const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            return glm::ivec3(p[0], p[1], p[2]);
        };
        glm::ivec3 sky = rgb(open), red = rgb(box), green = rgb(glass);
        EXPECT_GT(sky.b, sky.r + 40) << "no sky where nothing is drawn";
        EXPECT_GT(red.r, red.b + 60) << "the sky painted over the box";
        // Half-clear green over blue sky: both show.
        EXPECT_GT(green.g, sky.g + 10) << "the pane is missing";
        EXPECT_GT(green.b, 60) << "the sky does not show through the pane";
    }
}

TEST_F(RenderEffects, ShadowsReachFarAlongTheView) {
    sun->Intensity = 1.5f;
    // Sunlight slants toward the camera: the wall's shadow falls on the near side, in view.
    sun->Node()->SetRotation(math::LookRotation(glm::normalize(Vec3(0, -1, -0.6f))));
    render->Quality.Ssao = false;
    camera->SetPosition({0, 30, 10});
    camera->LookAt({0, 0, 66});
    Box({0, -0.5f, 40}, {80, 1, 120}, Color(0.7f, 0.7f, 0.7f));  // ground to z = 100
    Box({0, 4, 70}, {8, 8, 2}, Color(0.7f, 0.2f, 0.2f));          // a wall about 60 m from the camera
    const Vec3 shade{0, 0, 65.5f}, open{10, 0, 65.5f};  // in the wall's shadow, and beside it
    int w = 0, h = 0;
    auto px = Frame(w, h);
    ASSERT_EQ(render->Stats().ShadowCascades, 3);
    EXPECT_LT(LumaAt(px, w, h, shade) + 20, LumaAt(px, w, h, open)) << "no shadow 60 m out";
}

TEST_F(RenderEffects, CopiesOfAMeshDrawnAtOnceLookAsDrawnOneByOne) {
    // Six turned and stretched copies of one cube with one material, in light and shadow, drawn
    // as instances; then the same scene with a mesh of its own per copy, drawn one by one.
    render->Quality.Ssao = false;
    camera->SetPosition({0, 4, -8});
    camera->LookAt({0, 0.5f, 0});
    Box({0, -0.5f, 0}, {30, 1, 30}, Color(0.7f, 0.7f, 0.7f));
    auto paint = std::make_shared<Material>("Paint");
    paint->SetMainColor(Color(0.8f, 0.3f, 0.2f));
    auto cube = rendertest::Cube(1);
    std::vector<MeshHolder*> holders;
    for (int i = 0; i < 6; ++i) {
        auto* n = SceneNode::Create("Copy");
        n->SetPosition({-3.0f + 1.2f * i, 0.6f + 0.1f * i, 0.7f * (i % 3)});
        n->SetRotation(math::Euler(10.0f * i, 25.0f * i, 0));
        n->SetLocalScale({0.6f + 0.1f * i, 1.0f, 0.8f});
        holders.push_back(rendertest::AddRenderer(n, cube, paint)->Holder());
    }
    int w = 0, h = 0;
    auto together = Frame(w, h);
    EXPECT_GE(render->Stats().InstancedDrawCalls, 2) << "the copies were not drawn as instances";
    for (MeshHolder* holder : holders) holder->SetSharedMesh(cube->Clone());
    auto apart = Frame(w, h);
    EXPECT_EQ(render->Stats().InstancedDrawCalls, 0);
    ASSERT_EQ(together.size(), apart.size());
    int differ = 0, worst = 0;
    for (size_t i = 0; i < together.size(); ++i) {
        int d = std::abs(int(together[i]) - int(apart[i]));
        differ += d > 0;
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 2) << differ << " channel values differ";
}

// Sprites for the particle tests: a soft disc like the built-in one, or a solid square.
TexturePtr SpriteTexture(bool soft) {
    std::vector<uint8_t> px(32 * 32 * 4, 255);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = (x + 0.5f) / 16 - 1, dy = (y + 0.5f) / 16 - 1;
            float a = soft ? std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f) : 1.0f;
            px[(static_cast<size_t>(y) * 32 + x) * 4 + 3] = static_cast<uint8_t>(a * 255 + 0.5f);
        }
    return std::make_shared<Texture>(32, 32, px);
}

ParticleSystem* Emitter(const char* name, const Vec3& at, ParticleBlend blend, const Color& c, float size, int count) {
    auto* n = SceneNode::Create(name);
    n->SetPosition(at);
    n->SetEulerAngles({-90, 0, 0});
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->PlayOnAwake = false;
    ps->EmissionRate = 0;
    ps->Blend = blend;
    ps->StartColor = c;
    ps->StartSize = size;
    ps->StartSpeed = 1.5f;
    ps->ConeAngle = 60;
    ps->ConeRadius = 0.6f;
    ps->Seed(static_cast<uint64_t>(count) * 31 + static_cast<uint64_t>(at.x * 10 + 100));
    ps->Emit(count);
    // Spread them out along their cone, then hold still.
    ps->Simulate(0.4f);
    return ps;
}

int WorstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* differ = nullptr) {
    int worst = 0, n = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        int d = std::abs(int(a[i]) - int(b[i]));
        n += d > 0;
        worst = std::max(worst, d);
    }
    if (differ) *differ = n;
    return a.size() == b.size() ? worst : 255;
}

TEST_F(RenderEffects, SpritesOfOneTextureDrawnAtOnceLookAsDrawnOneByOne) {
    // Smoke, dust and sparks overlapping in front of a wall: one draw for them all; then each
    // system on its own copy of the same sprite, which breaks the batch into a draw per system.
    Time::SetTimeScale(0);  // the particles hold still between the two pictures
    camera->SetPosition({0, 2, -6});
    camera->LookAt({0, 1.5f, 0});
    Box({0, -0.5f, 0}, {30, 1, 30}, Color(0.5f, 0.5f, 0.5f));
    Box({0, 3, 4}, {12, 8, 0.5f}, Color(0.3f, 0.35f, 0.4f));
    std::vector<ParticleSystem*> systems = {
        Emitter("Smoke", {-0.8f, 0.5f, 0}, ParticleBlend::Alpha, Color(0.85f, 0.85f, 0.9f, 0.6f), 1.4f, 40),
        Emitter("Sparks", {0, 0.5f, 0}, ParticleBlend::Additive, Color(1, 0.6f, 0.2f), 0.3f, 60),
        Emitter("Dust", {0.6f, 0.5f, 0.3f}, ParticleBlend::Alpha, Color(0.6f, 0.45f, 0.3f, 0.7f), 0.9f, 40),
        Emitter("Glow", {0.3f, 0.8f, -0.3f}, ParticleBlend::Additive, Color(0.3f, 0.5f, 1), 0.8f, 20),
    };
    TexturePtr disc = SpriteTexture(true);
    for (auto* ps : systems) ps->Sprite = disc;
    int w = 0, h = 0;
    auto together = Frame(w, h);
    EXPECT_EQ(render->Stats().SpriteDrawCalls, 1);
    EXPECT_EQ(render->Stats().Particles, 160);
    for (auto* ps : systems) ps->Sprite = SpriteTexture(true);
    auto apart = Frame(w, h);
    EXPECT_EQ(render->Stats().SpriteDrawCalls, 4);
    Time::SetTimeScale(1);
    int differ = 0;
    EXPECT_LE(WorstDifference(together, apart, &differ), 2) << differ << " channel values differ";
    for (auto* ps : systems) ps->Clear();
    auto none = Frame(w, h);
    EXPECT_GT(WorstDifference(together, none), 40) << "the particles should show on the wall";
}

TEST_F(RenderEffects, OverlappingSpritesBlendInTheFramesOrder) {
    // Two solid squares on one spot, in one draw: an alpha square hides what was drawn before it,
    // an additive one adds to it, whichever of the two is nearer the camera.
    struct Case {
        ParticleBlend first, second;
        Color firstColor, secondColor;
        float secondDepth;  // m behind the first
        Vec3 low, high;     // channel bounds of the picture's centre, 0..255
    };
    const Case cases[] = {
        {ParticleBlend::Alpha, ParticleBlend::Additive, Color(1, 0, 0), Color(0, 1, 0), 0, {120, 120, 0}, {255, 255, 40}},
        {ParticleBlend::Additive, ParticleBlend::Alpha, Color(0, 1, 0), Color(1, 0, 0), 0, {120, 0, 0}, {255, 40, 40}},
        {ParticleBlend::Alpha, ParticleBlend::Alpha, Color(1, 0, 0), Color(0, 0, 1), 0.5f, {0, 0, 120}, {40, 40, 255}},
        {ParticleBlend::Alpha, ParticleBlend::Alpha, Color(0, 0, 1), Color(1, 0, 0), -0.5f, {120, 0, 0}, {255, 40, 40}},
    };
    render->Quality.Bloom = false;
    camera->SetPosition({0, 0, -5});
    camera->LookAt({0, 0, 0});
    auto* cam = camera->GetComponent<Camera>();
    cam->Clear = CameraClear::SolidColor;
    cam->BackgroundColor = Color::Black();
    TexturePtr square = SpriteTexture(false);
    for (const Case& c : cases) {
        std::vector<ParticleSystem*> pair;
        for (int i = 0; i < 2; ++i) {
            auto* ps = SceneNode::Create("Square")->AddComponent<ParticleSystem>();
            ps->PlayOnAwake = false;
            ps->EmissionRate = 0;
            ps->Blend = i ? c.second : c.first;
            ps->Sprite = square;
            ps->EndColor = Color::White();  // no fade
            ps->Emit(EmitParams{.Position = Vec3(0, 0, i ? c.secondDepth : 0.0f), .Velocity = Vec3(0),
                                .StartSize = 1.5f, .StartLifetime = 100, .StartColor = i ? c.secondColor : c.firstColor});
            pair.push_back(ps);
        }
        int w = 0, h = 0;
        auto px = Frame(w, h);
        EXPECT_EQ(render->Stats().SpriteDrawCalls, 1);
        const uint8_t* p = &px[(static_cast<size_t>(h / 2) * w + w / 2) * 4];
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_GE(p[ch], c.low[ch]) << "case " << (&c - cases) << " channel " << ch;
            EXPECT_LE(p[ch], c.high[ch]) << "case " << (&c - cases) << " channel " << ch;
        }
        for (auto* ps : pair) SceneNode::Destroy(ps->Node());
    }
}

// Destroys its node during the frame's scripts, before anything is drawn.
class DestroyOnFrame : public SceneScript {
public:
    bool Armed = false;
    void OnFrame() override {
        if (Armed) SceneNode::Destroy(Node());
    }
};

TEST_F(RenderEffects, AnEmitterDestroyedMidFrameLeavesTheBatch) {
    Time::SetTimeScale(0);
    render->Quality.Bloom = false;
    camera->SetPosition({0, 1, -6});
    camera->LookAt({0, 1, 0});
    Box({0, 1, 3}, {12, 6, 0.5f}, Color(0.2f, 0.2f, 0.25f));
    int w = 0, h = 0;
    auto bare = Frame(w, h);
    ParticleSystem* systems[3];
    const float xs[3] = {-2.5f, 0, 2.5f};
    for (int i = 0; i < 3; ++i)
        systems[i] = Emitter("Puff", {xs[i], 0.4f, 0}, i == 1 ? ParticleBlend::Additive : ParticleBlend::Alpha,
                             Color(0.9f, 0.8f, 0.6f, 0.8f), 0.7f, 30);
    auto* doomed = systems[1]->Node()->AddComponent<DestroyOnFrame>();
    auto all = Frame(w, h);
    EXPECT_EQ(render->Stats().SpriteDrawCalls, 1);
    EXPECT_EQ(render->Stats().Particles, 90);
    doomed->Armed = true;
    Tick(1);  // destroyed by its script in this frame, and gone at its end
    auto after = Frame(w, h);
    Time::SetTimeScale(1);
    EXPECT_EQ(render->Stats().SpriteDrawCalls, 1);
    EXPECT_EQ(render->Stats().Particles, 60);
    // The middle third now shows the wall alone; the sides keep their puffs.
    auto region = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int x0, int x1) {
        int worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x1; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    size_t i = (static_cast<size_t>(y) * w + x) * 4 + ch;
                    worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
                }
        return worst;
    };
    EXPECT_GT(region(all, bare, w * 2 / 5, w * 3 / 5), 40) << "the middle puff was not drawn at first";
    EXPECT_LE(region(after, bare, w * 2 / 5, w * 3 / 5), 2);
    EXPECT_LE(region(after, all, 0, w / 4), 2);
    EXPECT_LE(region(after, all, w * 3 / 4, w), 2);
}

TEST_F(RenderEffects, NeighbouringCellsOfOneMaterialAreOneDraw) {
    // Static blocks in three ground cells side by side, seen at once from high up: first each
    // with a copy of the material (three buffers, three draws), then sharing one (one draw).
    render->Quality.Ssao = false;
    camera->SetPosition({0, 260, -40});
    camera->LookAt({0, 0, 0});
    camera->GetComponent<Camera>()->FarClip = 2000;
    auto grey = std::make_shared<Material>("Grey");
    grey->SetMainColor(Color(0.6f, 0.6f, 0.6f));
    auto build = [&](bool share) {
        std::vector<SceneNode*> nodes;
        for (float z : {-128.0f, 0.0f, 128.0f}) {
            auto* n = SceneNode::Create("Block");
            n->SetPosition({0, 4, z});
            n->SetLocalScale({20, 8, 20});
            rendertest::AddRenderer(n, rendertest::Cube(1), share ? grey : std::make_shared<Material>(*grey))->Static =
                true;
            nodes.push_back(n);
        }
        return nodes;
    };
    int w = 0, h = 0;
    auto nodes = build(false);
    auto apart = Frame(w, h);
    const int apartDraws = render->Stats().DrawCalls;
    for (SceneNode* n : nodes) SceneNode::Destroy(n);
    build(true);
    auto shared = Frame(w, h);
    ASSERT_EQ(render->StaticBatches().Batches().size(), 3u);
    for (const StaticBatch& b : render->StaticBatches().Batches())
        EXPECT_EQ(b.DrawGeometry, render->StaticBatches().Batches()[0].DrawGeometry) << "not one buffer";
    EXPECT_EQ(render->Stats().DrawCalls, apartDraws - 2) << "three cells in view should be one draw";
    ASSERT_EQ(shared.size(), apart.size());
    int differ = 0, worst = 0;
    for (size_t i = 0; i < shared.size(); ++i) {
        int d = std::abs(int(shared[i]) - int(apart[i]));
        differ += d > 0;
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 2) << differ << " channel values differ";
}

TEST_F(RenderEffects, ADetailedMeshFarAwayIsDrawnFromACoarseCopy) {
    camera->SetPosition({0, 1, 0});
    camera->LookAt({0, 1, 10});
    // A cube split into 2 x 20 x 20 triangles per face.
    auto fine = std::make_shared<Mesh>();
    for (int face = 0; face < 6; ++face) {
        Vec3 n(0);
        n[face / 2] = face % 2 ? 1.0f : -1.0f;
        Vec3 u(0), v(0);
        u[(face / 2 + 1) % 3] = 1;
        v[(face / 2 + 2) % 3] = 1;
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                auto at = [&](int a, int b) { return n * 0.5f + u * (a / 20.0f - 0.5f) + v * (b / 20.0f - 0.5f); };
                rendertest::AddQuad(*fine, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), n);
            }
    }
    fine->RecalculateBounds();
    auto* node = SceneNode::Create("Detailed");
    node->SetPosition({0, 1, 8});
    rendertest::AddRenderer(node, fine, std::make_shared<Material>("Grey"));
    int w = 0, h = 0;
    Frame(w, h);
    EXPECT_EQ(render->CoarseMeshCount(), 0u) << "8 m away is near";
    const int64_t nearTriangles = render->Stats().Triangles;
    node->SetPosition({0, 1, 300});
    Frame(w, h);
    EXPECT_EQ(render->CoarseMeshCount(), 1u);
    EXPECT_LT(render->Stats().Triangles, nearTriangles - 2000);
}

TEST_F(RenderEffects, DepthOfFieldSoftensWhatIsOffTheFocusOnly) {
    sun->Intensity = 0.0f;
    render->Environment.SkyZenith = render->Environment.SkyHorizon = {0.02f, 0.02f, 0.02f};
    render->Environment.BloomIntensity = 0;
    render->Quality.Ssao = false;
    camera->SetPosition({0, 0, 0});
    camera->LookAt({0, 0, 1});
    // Two glowing boxes of the same size on screen, 4 m and 40 m out; each edge sampled a box
    // width's seventh inside and outside.
    Box({-0.6f, 0, 4}, {0.5f, 0.5f, 0.5f}, Color::Black(), Color(1, 1, 1));
    Box({6, 0, 40}, {5, 5, 5}, Color::Black(), Color(1, 1, 1));
    struct Edge {
        Vec3 In, Out;
    } nearEdge{{-0.42f, 0, 3.75f}, {-0.28f, 0, 3.75f}}, farEdge{{7.8f, 0, 37.5f}, {9.2f, 0, 37.5f}};
    int w = 0, h = 0;
    auto contrast = [&](const std::vector<uint8_t>& px, const Edge& e) {
        return LumaAt(px, w, h, e.In) - LumaAt(px, w, h, e.Out);
    };
    auto sharp = Frame(w, h);
    ASSERT_GT(contrast(sharp, nearEdge), 120);
    ASSERT_GT(contrast(sharp, farEdge), 120);
    const struct {
        float Focus;
        const Edge *InFocus, *Off;
    } cases[] = {{3.75f, &nearEdge, &farEdge}, {37.5f, &farEdge, &nearEdge}};
    for (const auto& c : cases) {
        SCOPED_TRACE("focus " + std::to_string(c.Focus) + " m");
        render->DepthOfField = {true, c.Focus, 1.0f};
        auto px = Frame(w, h);
        EXPECT_GT(contrast(px, *c.InFocus), 0.9f * contrast(sharp, *c.InFocus)) << "the focus went soft";
        EXPECT_LT(contrast(px, *c.Off), 0.75f * contrast(sharp, *c.Off)) << "off the focus stayed sharp";
    }
    render->DepthOfField.Enabled = false;
    auto again = Frame(w, h);
    EXPECT_NEAR(contrast(again, farEdge), contrast(sharp, farEdge), 2) << "switched off, the blur stays";
}

TEST_F(RenderEffects, SceneLookSetsTheMapsSkyAndFogAndLetsGoOfThem) {
    auto* n = SceneNode::Create("Look");
    auto* look = n->AddComponent<SceneLook>();
    look->FogDensity = 0.02f;
    look->CloudCover = 0.8f;
    look->Apply();
    EXPECT_FLOAT_EQ(render->Environment.FogDensity, 0.02f);
    EXPECT_FLOAT_EQ(render->Environment.CloudCover, 0.8f);
    SceneNode::Destroy(n);
    Tick(1);
    EXPECT_FLOAT_EQ(render->Environment.FogDensity, RenderEnvironment{}.FogDensity);
}

}  // namespace
