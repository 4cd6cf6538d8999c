/*
 * Checks which renderers count as visible after a frame, along with world bounds, quality levels
 * and the frame rate target. The fixture sets up one camera at the origin looking along +Z, and
 * CubeAt puts cubes around it. Visibility is worked out during a frame, so a test changes the
 * scene, calls Tick and only then reads IsVisible. Bounds and quality settings are read directly,
 * with no tick between.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "RenderTestScene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class HeadlessRender : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        render = std::make_unique<RenderModule>(nullptr);
        engine->AddModule(render.get(), 100);
        cameraNode = SceneNode::Create("Camera");
        camera = cameraNode->AddComponent<Camera>();
        // The distances in the position cases are written against these two clip planes.
        camera->NearClip = 0.3f;
        camera->FarClip = 200.0f;
        material = std::make_shared<Material>("Grey");
    }
    void TearDown() override {
        engine->RemoveModule(render.get());
        // The module is freed after the base teardown, so it is still there while the scene is
        // taken down.
        EngineFixture::TearDown();
        render.reset();
    }
    MeshRenderer* CubeAt(const Vec3& p, float size = 1) {
        auto* n = SceneNode::Create("Cube");
        n->SetPosition(p);
        return rendertest::AddRenderer(n, rendertest::Cube(size), material);
    }

    std::unique_ptr<RenderModule> render;
    SceneNode* cameraNode = nullptr;
    Camera* camera = nullptr;
    MaterialPtr material;
};

TEST_F(HeadlessRender, FrustumVisibilityByPosition) {
    // Cubes count by their extent, not their centre: size 1 at z = 0.2 spans -0.3 to 0.7 and
    // crosses the near plane, and at 199.8 it spans 199.3 to 200.3 and crosses the far one.
    struct Case {
        const char* name;
        Vec3 position;
        float size;
        bool visible;
    } cases[] = {
        {"straight ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"straddles the near plane", {0, 0, 0.2f}, 1, true},
        {"around the camera", {0, 0, 0}, 4, true},
        {"far off to the side", {60, 0, 10}, 1, false},
        {"beyond the far clip", {0, 0, 260}, 1, false},
        {"just inside the far clip", {0, 0, 199.8f}, 1, true},
        {"above the view", {0, 40, 10}, 1, false},
    };
    std::vector<MeshRenderer*> rs;
    for (auto& c : cases) rs.push_back(CubeAt(c.position, c.size));
    Tick(1);
    for (size_t i = 0; i < rs.size(); ++i) EXPECT_EQ(rs[i]->IsVisible(), cases[i].visible) << cases[i].name;
    // The count takes in culled renderers too, so it is all eight.
    EXPECT_EQ(render->Stats().Renderers, static_cast<int>(rs.size()));
}

TEST_F(HeadlessRender, VisibilityFollowsTheCameraEachFrame) {
    auto* r = CubeAt({0, 0, 10});
    Tick(1);
    EXPECT_TRUE(r->IsVisible());
    cameraNode->SetEulerAngles({0, 180, 0});
    Tick(1);
    EXPECT_FALSE(r->IsVisible());
}

TEST_F(HeadlessRender, DisabledOrInactiveRenderersAndMissingMeshesAreNotVisible) {
    auto* disabled = CubeAt({0, 0, 10});
    disabled->SetEnabled(false);
    auto* inactive = CubeAt({1, 0, 10});
    inactive->Node()->SetActive(false);
    auto* noMesh = SceneNode::Create("Empty")->AddComponent<MeshRenderer>();
    // Placed in plain view, so only the missing mesh can keep it from being visible.
    noMesh->Node()->SetPosition({0, 0, 5});
    Tick(1);
    EXPECT_FALSE(disabled->IsVisible());
    EXPECT_FALSE(inactive->IsVisible());
    EXPECT_FALSE(noMesh->IsVisible());
    disabled->SetEnabled(true);
    Tick(1);
    EXPECT_TRUE(disabled->IsVisible());
}

TEST_F(HeadlessRender, NoCameraMeansNothingIsVisible) {
    auto* r = CubeAt({0, 0, 10});
    camera->SetEnabled(false);
    Tick(1);
    EXPECT_FALSE(r->IsVisible());
}

TEST_F(HeadlessRender, VisibleToAnyCameraCounts) {
    auto* behind = CubeAt({0, 0, -10});
    auto* second = SceneNode::Create("Rear camera");
    second->SetEulerAngles({0, 180, 0});
    auto* rear = second->AddComponent<Camera>();
    rear->Depth = 1;
    Tick(1);
    EXPECT_TRUE(behind->IsVisible());
    // Clears bit 5 alone, so this camera skips layer 5 and sees every other layer.
    rear->CullingMask = ~(1u << 5);
    behind->Node()->Layer = 5;
    Tick(1);
    EXPECT_FALSE(behind->IsVisible()) << "the only camera that sees it skips its layer";
}

TEST_F(HeadlessRender, DrawDistanceOfTheQualityLevelCulls) {
    // Raised well past 650 so the far clip cannot cull the cube; only the draw distance of the
    // quality level can.
    camera->FarClip = 2000;
    auto* r = CubeAt({0, 0, 650});
    render->SetQualityLevel(2);
    Tick(1);
    EXPECT_TRUE(r->IsVisible());
    render->SetQualityLevel(0);
    Tick(1);
    EXPECT_FALSE(r->IsVisible());
}

TEST_F(HeadlessRender, WorldBoundsFollowRotationAndScale) {
    auto* r = CubeAt({5, 0, 0}, 2);
    r->Node()->SetLocalScale({1, 3, 1});
    r->Node()->SetEulerAngles({0, 45, 0});
    Bounds b = r->WorldBounds();
    EXPECT_NEAR(b.Center.x, 5, 1e-5);
    // The cube of size 2 has a half side of 1, scaled by 3 in height.
    EXPECT_NEAR(b.Extents.y, 3, 1e-5);
    // Turned by 45 degrees, the half width is cos 45 + sin 45, about 1.414.
    EXPECT_NEAR(b.Extents.x, std::sqrt(2.0f), 1e-4);
}

TEST_F(HeadlessRender, QualityPresetsAndFrameRate) {
    // A level above the range is clamped to the highest, 2.
    render->SetQualityLevel(7);
    EXPECT_EQ(render->QualityLevel(), 2);
    render->SetQualityLevel(0);
    EXPECT_LT(render->Quality.ShadowResolution, RenderModule::QualityPreset(2).ShadowResolution);
    EXPECT_LT(render->Quality.DrawDistance, RenderModule::QualityPreset(1).DrawDistance);
    render->SetTargetFrameRate(30);
    EXPECT_DOUBLE_EQ(render->TargetFrameSeconds(), 1.0 / 30);
    render->SetTargetFrameRate(0);
    // Zero means no target, reported as 0 seconds and not as a division by zero.
    EXPECT_EQ(render->TargetFrameSeconds(), 0.0);
}

}  // namespace
