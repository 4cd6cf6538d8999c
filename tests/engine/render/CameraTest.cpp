/*
 * Checks how a camera is chosen and how points map between world and screen. Each test builds its
 * cameras through one helper on a fixture that first sets an 800 by 600 screen, so the expected
 * pixels follow from that size. The last test replaces it with a size set through a render module.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class CameraTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Camera::SetScreenSize({800, 600});
    }
    Camera* Make(const char* name, const char* tag = "Untagged") {
        auto* n = SceneNode::Create(name);
        n->Tag = tag;
        return n->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = Make("First");
    EXPECT_EQ(Camera::Main(), first);
    Camera* tagged = Make("Player", "MainCamera");
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), first);
    tagged->SetEnabled(true);
    // The component is enabled again here, so only the inactive node can rule this camera out.
    tagged->Node()->SetActive(false);
    EXPECT_EQ(Camera::Main(), first);
    SceneNode::Destroy(first->Node());
    EXPECT_EQ(Camera::Main(), nullptr) << "destroyed reads as gone at once";
    // The tagged camera still exists on its inactive node, so it is counted only when the argument
    // is true.
    EXPECT_EQ(Camera::AllCameras(false).size(), 0u);
    EXPECT_EQ(Camera::AllCameras(true).size(), 1u);
}

TEST_F(CameraTest, WorldToScreenAndBack) {
    Camera* cam = Make("Cam");
    cam->Node()->SetPosition({2, 1, -3});
    cam->Node()->SetEulerAngles({10, 30, 0});
    Vec3 ahead = cam->Node()->Position() + cam->Node()->Forward() * 12.0f;
    Vec3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 400, 1e-2);
    EXPECT_NEAR(s.y, 300, 1e-2);
    // Depth is in world units along the view direction, so the 12 units put in come back.
    EXPECT_NEAR(s.z, 12, 1e-4);

    // +X is right and +Y is up on screen (origin bottom-left).
    Vec3 right = cam->WorldToScreenPoint(ahead + cam->Node()->Right());
    Vec3 up = cam->WorldToScreenPoint(ahead + cam->Node()->Up());
    EXPECT_GT(right.x, 400);
    EXPECT_GT(up.y, 300);
    EXPECT_LT(cam->WorldToScreenPoint(cam->Node()->Position() - cam->Node()->Forward()).z, 0);

    ScreenRay centre = cam->ScreenPointToRay({400, 300});
    EXPECT_NEAR(glm::dot(centre.Direction, cam->Node()->Forward()), 1.0f, 1e-5);

    Vec3 corner{90, 510, 7};
    Vec3 world = cam->ScreenToWorldPoint(corner);
    Vec3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, corner.x, 1e-2);
    EXPECT_NEAR(back.y, corner.y, 1e-2);
    EXPECT_NEAR(back.z, corner.z, 1e-3);
    ScreenRay ray = cam->ScreenPointToRay({90, 510});
    // Projects the point onto the ray, which needs a unit direction. Depth 7 is measured along the
    // camera's forward, so the distance along this slanted ray is longer and can't be compared
    // with it directly.
    Vec3 onRay = ray.Origin + ray.Direction * glm::dot(world - ray.Origin, ray.Direction);
    EXPECT_NEAR(glm::distance(onRay, world), 0.0f, 1e-3);
}

TEST_F(CameraTest, FieldOfViewIsVertical) {
    Camera* cam = Make("Cam");
    cam->FieldOfView = 90;
    // At 45 degrees up the point lands on the top edge whatever the aspect.
    Vec3 s = cam->WorldToScreenPoint({0, 5, 5});
    // Half of 90 degrees has tangent 1, and 5/5 = 1 reaches the edge. Were the angle horizontal,
    // the point would land at 300 + 300 / 0.75 = 700.
    EXPECT_NEAR(s.y, 600, 1e-2);
}

TEST_F(CameraTest, ViewportRectMapsIntoItsPart) {
    Camera* cam = Make("Mirror");
    cam->Viewport = {0.5f, 0.5f, 0.5f, 0.5f};
    Vec3 s = cam->WorldToScreenPoint({0, 0, 10});
    // The rect spans 400 to 800 across and 300 to 600 up, so its centre is (600, 450).
    EXPECT_NEAR(s.x, 600, 1e-2);
    EXPECT_NEAR(s.y, 450, 1e-2);
    EXPECT_NEAR(cam->Aspect(), 800.0f / 600.0f, 1e-5);
}

TEST_F(CameraTest, HeadlessModuleSetsTheScreenSize) {
    RenderModule render(nullptr);
    engine->AddModule(&render, 100);
    render.SetHeadlessScreenSize(1920, 1080);
    Make("Cam");
    Tick(1);
    EXPECT_EQ(Camera::ScreenSize(), Vec2(1920, 1080));
    // Half of 1920; the size from SetUp would give 400.
    EXPECT_NEAR(Camera::Main()->WorldToScreenPoint({0, 0, 3}).x, 960, 1e-2);
}

}  // namespace
