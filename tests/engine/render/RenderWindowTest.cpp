#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "RenderTestScene.h"
#include "support/EngineFixture.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

struct Png {
    int W = 0, H = 0;
    std::vector<uint8_t> Px;
    const uint8_t* At(int x, int y) const { return &Px[(static_cast<size_t>(y) * W + x) * 4]; }
    float Luma(int x, int y) const {
        const uint8_t* p = At(x, y);
        return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
    }
};

Png ReadPng(const std::string& path) {
    Png png;
    int n = 0;
    uint8_t* data = stbi_load(path.c_str(), &png.W, &png.H, &n, 4);
    if (data) {
        png.Px.assign(data, data + static_cast<size_t>(png.W) * png.H * 4);
        stbi_image_free(data);
    }
    return png;
}

class RenderWindowTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WindowOptions o;
        o.Width = 320;
        o.Height = 240;
        o.Offscreen = true;
        o.Msaa = 4;
        RenderStatus st;
        window = RenderWindow::Create(o, &st);
        if (!window) GTEST_SKIP() << "no display and no offscreen GL path here: " << st.Error;
        render = std::make_unique<RenderModule>(window.get());
        engine->AddModule(render.get(), 100);
    }
    void TearDown() override {
        if (render) engine->RemoveModule(render.get());
        EngineFixture::TearDown();  // components die before the GL device and context
        render.reset();
        window.reset();
    }

    std::unique_ptr<RenderWindow> window;
    std::unique_ptr<RenderModule> render;
};

// Camera at (0, 3, -7) looking at the origin; a sun from the upper left-front casts the cube's
// shadow onto the ground to the right and behind it.
TEST_F(RenderWindowTest, LitCubeOnPlaneUnderSky) {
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

    Tick(2);
    std::string path = testsupport::TempDir("render_window") + "/lit_cube.png";
    RenderStatus st = window->Screenshot(path);
    ASSERT_TRUE(st.Ok) << st.Error;
    if (const char* keep = std::getenv("WP_KEEP_SCREENSHOT")) std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);

    Png png = ReadPng(path);
    ASSERT_EQ(png.W, 320);
    ASSERT_EQ(png.H, 240);

    // Not a flat colour.
    float minL = 255, maxL = 0;
    for (int y = 0; y < png.H; y += 4)
        for (int x = 0; x < png.W; x += 4) {
            minL = std::min(minL, png.Luma(x, y));
            maxL = std::max(maxL, png.Luma(x, y));
        }
    EXPECT_GT(maxL - minL, 60.0f);

    auto* cam = Camera::Main();
    auto pixel = [&](const Vec3& world) {
        Vec3 s = cam->WorldToScreenPoint(world);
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
    Vec3 shadowPoint = Vec3(0, 0.5f, 0) + sunDir * (0.5f / -sunDir.y) + Vec3(sunDir.x, 0, sunDir.z) * 0.6f;
    Vec3 litPoint{-2.5f, 0, -1.0f};
    auto [sx, sy] = pixel(shadowPoint);
    auto [lx, ly] = pixel(litPoint);
    EXPECT_LT(png.Luma(sx, sy) + 25.0f, png.Luma(lx, ly)) << "shadow at " << sx << "," << sy << " lit at " << lx << "," << ly;

    EXPECT_GT(render->Stats().DrawCalls, 2);
    EXPECT_EQ(render->Stats().VisibleRenderers, 2);
}

TEST_F(RenderWindowTest, ScreenshotToAMissingFolderFails) {
    Tick(1);
    RenderStatus st = window->Screenshot("/nonexistent-folder/x/shot.png");
    EXPECT_FALSE(st.Ok);
    EXPECT_NE(st.Error.find("shot.png"), std::string::npos);
}

}  // namespace
