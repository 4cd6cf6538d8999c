/*
 * Draws real frames through a window and checks pixels of the screenshots read back, repeating the
 * tests per backend mode and skipping modes the machine cannot provide. The fixture creates the
 * window, then a render module that uses it, and adds the module to the engine. A test builds
 * nodes, calls Tick to draw and Shoot to fetch the picture, then samples it where the camera
 * projects chosen world points. Scene checks compare with margins instead of matching exact
 * images, which leaves room for differences between drivers.
 */
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "RenderTestScene.h"
#include "support/EngineFixture.h"
#include "support/Png.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

using Png = testsupport::Picture;

// Luma on the 0..255 scale the thresholds below are written in.
float Luma(const Png& png, int x, int y) { return 255.0f * png.Luma(x, y); }

Png ReadPng(const std::string& path) {
    Png png;
    testsupport::ReadPng(path, png);
    return png;
}

// "offscreen": SDL's offscreen driver, else EGL; "egl": EGL surfaceless only; "window": a real
// window, only where a display exists (CI runs these under Xvfb).
class RenderWindowTest : public testsupport::EngineFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        std::string mode = GetParam();
        const char* display = std::getenv("DISPLAY");
        if (mode == "window" && !(display && *display)) GTEST_SKIP() << "no display for a visible window";
        // The variable has to be in place before Create runs. The other modes clear it, so a value
        // inherited from the shell cannot change what they test.
        if (mode == "egl") setenv("WP_OFFSCREEN", "egl", 1);
        else unsetenv("WP_OFFSCREEN");
        WindowOptions o;
        o.Width = 320;
        o.Height = 240;
        o.Offscreen = mode != "window";
        o.Msaa = 4;
        o.Vsync = false;
        RenderStatus st;
        window = RenderWindow::Create(o, &st);
        // Cleared before the null check, so the skip below cannot leave "egl" set for later tests
        // in this process.
        unsetenv("WP_OFFSCREEN");
        if (!window) GTEST_SKIP() << "no GL context for mode " << mode << ": " << st.Error;
        std::cout << "[ backend  ] " << window->Backend() << ", " << window->GpuName() << "\n";
        render = std::make_unique<RenderModule>(window.get());
        engine->AddModule(render.get(), 100);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, and then render is still null.
        if (render) engine->RemoveModule(render.get());
        EngineFixture::TearDown();  // components die before the GL device and context
        // The module holds a plain pointer to the window, so it must go first.
        render.reset();
        window.reset();
    }

    // Writes the frame as a PNG (kept in WP_KEEP_SCREENSHOTS when set, for a look) and reads it back.
    Png Shoot(const std::string& name) {
        std::string path = testsupport::TempDir("render_window") + "/" + name + ".png";
        RenderStatus st = window->Screenshot(path);
        EXPECT_TRUE(st.Ok) << st.Error;
        // The mode in the name keeps the runs apart, as in lit_cube_egl.png, and a rerun replaces
        // its old files. The folder must already exist, because this copy_file overload throws on
        // failure.
        if (const char* keep = std::getenv("WP_KEEP_SCREENSHOTS"))
            std::filesystem::copy_file(path, std::string(keep) + "/" + name + "_" + GetParam() + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
        return ReadPng(path);
    }

    std::unique_ptr<RenderWindow> window;
    std::unique_ptr<RenderModule> render;
};

// Camera at (0, 3, -7) looking at the origin; a sun from the upper left-front casts the cube's
// shadow onto the ground to the right and behind it.
TEST_P(RenderWindowTest, LitCubeOnPlaneUnderSky) {
    auto* camNode = SceneNode::Create("Camera");
    camNode->Tag = "MainCamera";
    camNode->SetPosition({0, 3, -7});
    camNode->LookAt({0, 0.5f, 0});
    camNode->AddComponent<Camera>();

    auto* sunNode = SceneNode::Create("Sun");
    sunNode->SetRotation(math::LookRotation(glm::normalize(Vec3(1, -1.2f, 0.8f))));
    auto* sun = sunNode->AddComponent<Light>();
    sun->Type = LightType::Directional;
    sun->Intensity = 1.2f;
    sun->LightColor = {1.0f, 0.96f, 0.9f};

    auto groundMat = std::make_shared<Material>("Ground");
    groundMat->SetMainColor({0.55f, 0.55f, 0.5f});
    rendertest::AddRenderer(SceneNode::Create("Ground"), rendertest::Plane(40), groundMat);

    auto cubeMat = std::make_shared<Material>("Red paint");
    cubeMat->SetMainColor({0.8f, 0.1f, 0.08f});
    cubeMat->SetFloat("_Glossiness", 0.7f);
    auto* cube = SceneNode::Create("Cube");
    cube->SetPosition({0, 0.5f, 0});
    cube->SetEulerAngles({0, 30, 0});
    rendertest::AddRenderer(cube, rendertest::Cube(1), cubeMat);

    // A checker-textured crate with a tiled texture, to the left.
    std::vector<uint8_t> checker(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Odd squares are bright and even ones dark: x = 3, y = 2 gives 230 at byte (2 * 8 +
            // 3) * 4 = 76. Halving blue to 115 gives the squares a yellow tint.
            uint8_t v = ((x + y) % 2) ? 230 : 30;
            uint8_t* p = &checker[(static_cast<size_t>(y) * 8 + x) * 4];
            p[0] = v, p[1] = v, p[2] = static_cast<uint8_t>(v / 2), p[3] = 255;
        }
    auto crateMat = std::make_shared<Material>("Crate");
    auto checkerTex = std::make_shared<Texture>(8, 8, checker);
    checkerTex->Filter = TextureFilter::Point;
    crateMat->SetMainTexture(checkerTex);
    auto* crate = SceneNode::Create("Crate");
    crate->SetPosition({-2.2f, 0.5f, 1.0f});
    rendertest::AddRenderer(crate, rendertest::Cube(1), crateMat);

    Tick(2);
    Png png = Shoot("lit_cube");
    // ASSERT, not EXPECT: the pixel reads below rely on this size, so the test must stop here if
    // it is wrong.
    ASSERT_EQ(png.W, 320);
    ASSERT_EQ(png.H, 240);

    // Not a flat colour.
    float minL = 255, maxL = 0;
    // Every fourth pixel both ways gives 80 x 60 = 4800 samples, plenty to tell a drawn scene from
    // a cleared frame.
    for (int y = 0; y < png.H; y += 4)
        for (int x = 0; x < png.W; x += 4) {
            minL = std::min(minL, Luma(png, x, y));
            maxL = std::max(maxL, Luma(png, x, y));
        }
    EXPECT_GT(maxL - minL, 60.0f);

    auto* cam = Camera::Main();
    auto pixel = [&](const Vec3& world) {
        Vec3 s = cam->WorldToScreenPoint(world);
        // Screen y counts up from the bottom while picture rows count down from the top, so y = 0
        // becomes row 239.
        return std::pair<int, int>{static_cast<int>(s.x), png.H - 1 - static_cast<int>(s.y)};
    };
    // Sky up top is bluish; the cube is red and differs from the sky.
    const uint8_t* sky = png.At(png.W / 2, 5);
    EXPECT_GT(sky[2], sky[0]);
    auto [cx, cy] = pixel({0, 0.5f, 0});
    const uint8_t* cubePx = png.At(cx, cy);
    EXPECT_GT(cubePx[0], cubePx[2] + 30);
    EXPECT_GT(std::abs(int(cubePx[0]) - int(sky[0])) + std::abs(int(cubePx[2]) - int(sky[2])), 60);

    // The shadow falls down-sun of the cube: darker than open ground at the same distance.
    Vec3 sunDir = sun->Direction();
    // Follows the sun ray from the cube's centre down to y = 0, then goes 0.6 of the horizontal
    // direction further to get out from under the cube. With this sun the point is about (0.76, 0,
    // 0.61), inside the shadow of the top face. It needs a sun that points downwards.
    Vec3 shadowPoint = Vec3(0, 0.5f, 0) + sunDir * (0.5f / -sunDir.y) + Vec3(sunDir.x, 0, sunDir.z) * 0.6f;
    // Up-sun of both the cube and the crate, so neither shadow reaches it.
    Vec3 litPoint{-2.5f, 0, -1.0f};
    auto [sx, sy] = pixel(shadowPoint);
    auto [lx, ly] = pixel(litPoint);
    EXPECT_LT(Luma(png, sx, sy) + 25.0f, Luma(png, lx, ly)) << "shadow at " << sx << "," << sy << " lit at " << lx << "," << ly;

    // The crate's texture shows: its front face has both dark and bright squares.
    float lo = 255, hi = 0;
    // Walks a slanted line across the face at z = 0.5, the side towards the camera. Eight texels
    // over one unit make squares 0.125 wide, so steps of 0.05 cannot jump over one.
    for (float u = -0.4f; u <= 0.4f; u += 0.05f) {
        auto [x, y] = pixel({-2.2f + u, 0.5f + u * 0.5f, 0.5f});
        lo = std::min(lo, Luma(png, x, y));
        hi = std::max(hi, Luma(png, x, y));
    }
    EXPECT_GT(hi - lo, 60.0f);

    EXPECT_GT(render->Stats().DrawCalls, 3);
    // Ground, cube and crate. The draw call check above is only a lower bound, so it does not fix
    // how many passes a frame takes.
    EXPECT_EQ(render->Stats().VisibleRenderers, 3);

    // Resizing the target resizes the frame.
    window->SetSize(200, 100);
    // A frame has to be drawn at the new size before the screenshot is taken.
    Tick(1);
    Png small = Shoot("lit_cube_small");
    EXPECT_EQ(small.W, 200);
    EXPECT_EQ(small.H, 100);
}

// Night: a headlight spot, a red lamp, additive sparks, a trail, and the 2-D overlay on top.
TEST_P(RenderWindowTest, LightsEffectsAndOverlay) {
    render->Environment.SkyZenith = {0.02f, 0.03f, 0.08f};
    render->Environment.SkyHorizon = {0.05f, 0.06f, 0.1f};
    // There is no sun in this scene, and low ambient light keeps unlit ground dark enough for the
    // lamp and headlight checks.
    render->Environment.AmbientIntensity = 0.2f;
    render->Environment.Fog = false;

    auto* camNode = SceneNode::Create("Camera");
    camNode->SetPosition({0, 2, -6});
    camNode->LookAt({0, 0, 4});
    camNode->AddComponent<Camera>();

    auto groundMat = std::make_shared<Material>("Asphalt");
    groundMat->SetMainColor({0.5f, 0.5f, 0.5f});
    rendertest::AddRenderer(SceneNode::Create("Ground"), rendertest::Plane(60), groundMat);

    auto* head = SceneNode::Create("Headlight");
    head->SetPosition({0, 1, -3});
    head->LookAt({0, 0, 3});
    auto* spot = head->AddComponent<Light>();
    spot->Type = LightType::Spot;
    spot->SpotAngle = 40;
    spot->Range = 25;
    spot->Intensity = 4;
    spot->LightColor = {1, 0.95f, 0.8f};

    auto* lamp = SceneNode::Create("Lamp");
    lamp->SetPosition({4, 0.5f, 6});
    auto* red = lamp->AddComponent<Light>();
    red->Range = 4;
    red->Intensity = 4;
    red->LightColor = {1, 0.1f, 0.05f};

    auto* sparks = SceneNode::Create("Sparks")->AddComponent<ParticleSystem>();
    sparks->PlayOnAwake = false;
    sparks->Blend = ParticleBlend::Additive;
    // Forty particles in 5 columns and 8 rows, x from -3 to -2.6 and y from 1.5 to 1.85. The
    // integer division i / 5 picks the row.
    for (int i = 0; i < 40; ++i)
        sparks->Emit(EmitParams{Vec3(-3 + (i % 5) * 0.1f, 1.5f + (i / 5) * 0.05f, 5), Vec3(0), 0.6f, 10.0f,
                                Color(1, 0.6f, 0.2f)});

    auto* runner = SceneNode::Create("Runner");
    auto* trail = runner->AddComponent<TrailRenderer>();
    trail->Time = 10;
    trail->StartWidth = trail->EndWidth = 0.4f;
    trail->StartColor = trail->EndColor = {0.3f, 0.8f, 1.0f, 1.0f};
    // Moves from x = -1 to x = 3 with a frame after each step, so the trail is built from many
    // positions instead of one jump.
    for (int i = 0; i <= 20; ++i) {
        runner->SetPosition({-1 + i * 0.2f, 2.5f, 10});
        Tick(1);
    }

    Image2D checker;
    checker.Width = checker.Height = 2;
    // All four texels are the same opaque blue, so filtering cannot change the sampled colour.
    checker.Rgba = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    TextureId tex = TextureRegistry::Register(&checker);
    DrawList2D ui;
    // Appends four vertices, six indices and one command per rectangle. The second quad, for
    // example, has base 4 and first index 6. Texture 0 is used for the plain coloured ones.
    auto quad = [&](Vec2 a, Vec2 b, Color c, TextureId t, bool clip = false, Vec4 rect = Vec4(0)) {
        uint32_t base = static_cast<uint32_t>(ui.Vertices.size());
        ui.Vertices.push_back({a, {0, 0}, c});
        ui.Vertices.push_back({{b.x, a.y}, {1, 0}, c});
        ui.Vertices.push_back({b, {1, 1}, c});
        ui.Vertices.push_back({{a.x, b.y}, {0, 1}, c});
        uint32_t first = static_cast<uint32_t>(ui.Indices.size());
        ui.Indices.insert(ui.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        ui.Commands.push_back({t, first, 6, clip, rect});
    };
    quad({10, 10}, {60, 40}, {0, 1, 0, 1}, 0);
    quad({100, 10}, {140, 50}, Color::White(), tex);
    // The clip rectangle is x, y, width, height: it keeps x from 200 to 250 of a quad that runs to
    // 300.
    quad({200, 10}, {300, 60}, {1, 0, 0, 1}, 0, true, {200, 10, 50, 50});
    render->SetOverlay(&ui);
    Tick(1);
    Png png = Shoot("night");
    ASSERT_EQ(png.W, 320);

    // The camera here has no MainCamera tag, so this relies on Main() returning an untagged one.
    auto* cam = Camera::Main();
    auto luma = [&](const Vec3& world) {
        Vec3 s = cam->WorldToScreenPoint(world);
        return Luma(png, static_cast<int>(s.x), png.H - 1 - static_cast<int>(s.y));
    };
    auto px = [&](const Vec3& world) {
        Vec3 s = cam->WorldToScreenPoint(world);
        return png.At(static_cast<int>(s.x), png.H - 1 - static_cast<int>(s.y));
    };
    // The first point is the headlight's aim; the second lies about 49 degrees off its axis.
    EXPECT_GT(luma({0, 0, 3}), luma({-7, 0, 3}) + 40) << "inside the headlight's cone vs outside";
    const uint8_t* lampLit = px({4, 0, 6});
    EXPECT_GT(lampLit[0], lampLit[2] + 30) << "the red lamp tints the ground";
    // Particle 17 sits at the first point (column 2, row 3); the second is well above the top row.
    EXPECT_GT(luma({-2.8f, 1.65f, 5}), luma({-2.8f, 3.2f, 5}) + 40) << "additive sparks glow";
    // The runner passed x = 0 at step 5.
    const uint8_t* streak = px({0, 2.5f, 10});
    EXPECT_GT(streak[2], 120) << "the trail ribbon is drawn";

    // Overlay positions count from the top left like picture rows, so no flip is needed. The
    // limits are tight because overlay colours should reach the frame almost unchanged by
    // lighting.
    const uint8_t* green = png.At(30, 25);
    EXPECT_LT(green[0], 10);
    EXPECT_GT(green[1], 245);
    const uint8_t* blue = png.At(120, 30);
    EXPECT_GT(blue[2], 245);
    EXPECT_GT(png.At(220, 30)[0], 245) << "inside the clip rect";
    // The night scene shows through here, so red is only required to be low, not zero.
    EXPECT_LT(png.At(280, 30)[0], 100) << "clipped away";

    // A changed image is uploaded again.
    for (size_t i = 0; i < checker.Rgba.size(); i += 4) checker.Rgba[i] = 255, checker.Rgba[i + 2] = 0;
    // The pixels were edited in place under the same texture id, so the version number is what
    // marks the image as changed.
    checker.Version++;
    Tick(1);
    Png again = Shoot("night_after_edit");
    EXPECT_GT(again.At(120, 30)[0], 245);
    EXPECT_LT(again.At(120, 30)[2], 10);
    // The draw list and the image are locals passed by address, so both are detached before they
    // go out of scope.
    render->SetOverlay(nullptr);
    TextureRegistry::Unregister(tex);
}

TEST_P(RenderWindowTest, ScreenshotToAMissingFolderFails) {
    Tick(1);
    // The failure must come back in the status, and its text must name the file that could not be
    // written.
    RenderStatus st = window->Screenshot("/nonexistent-folder/x/shot.png");
    EXPECT_FALSE(st.Ok);
    EXPECT_NE(st.Error.find("shot.png"), std::string::npos);
}

// The mode becomes the test name's suffix, which gtest requires to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, RenderWindowTest, ::testing::Values("offscreen", "egl", "window"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
