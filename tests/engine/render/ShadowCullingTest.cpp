/*
 * Checks which boxes may throw a shadow into a depth slice of the camera's view. The fixture reads
 * the view and projection from a real camera before each test. The tests cut a Frustum out of that
 * view with ShadowReceiverSlice and put boxes to it, through CastsIntoSlice for their shadows or
 * Intersects for the slice's own volume.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/ShadowCulling.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A camera at the origin looking down +z, 60 degrees, 16:9; the view comes from the engine's own
// camera so the slice uses the planes the renderer uses.
class ShadowCulling : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* node = SceneNode::Create("Camera");
        auto* camera = node->AddComponent<Camera>();
        camera->NearClip = 0.3f;
        camera->FarClip = 500.0f;
        // ProjectionMatrix is handed just the far distance, so the 1280 by 720 shape has to be set
        // before the projection is read below.
        Camera::SetScreenSize(Vec2(1280, 720));
        view.View = camera->ViewMatrix();
        view.Projection = camera->ProjectionMatrix(camera->FarClip);
        view.Position = node->Position();
        view.Forward = node->Forward();
    }
    CameraView view;
};

// The sun vectors point the way the light travels. At 45 degrees a shadow runs as far along z as
// its caster is high: the pole is centred at height 10 and reaches 10 further up, so from z 15 its
// shadow stretches to 35 and enters the 20 to 40 slice. The low box's shadow ends near 6.5, well
// short of it.
TEST_F(ShadowCulling, CastersReachTheSliceTheirShadowFallsIn) {
    const Vec3 sunTowardsFar = glm::normalize(Vec3(0, -1, 1));  // shadows stretch away from the camera
    const Vec3 sunTowardsCamera = glm::normalize(Vec3(0, -1, -1));
    struct Case {
        const char* what;
        Bounds caster;
        Vec3 sun;
        float nearDepth, farDepth, texel;
        bool expected;
    } cases[] = {
        {"a box inside the slice", Bounds{{0, 0.5f, 5}, {0.5f, 0.5f, 0.5f}}, sunTowardsFar, 0.3f, 10, 0.01f, true},
        {"a low box before a far slice", Bounds{{0, 0.5f, 5}, {0.5f, 0.5f, 0.5f}}, sunTowardsFar, 20, 40, 0.05f, false},
        {"a pole whose shadow runs into the far slice", Bounds{{0, 10, 15}, {0.2f, 10, 0.2f}}, sunTowardsFar, 20, 40, 0.05f,
         true},
        {"the same pole with the sun behind the slice", Bounds{{0, 10, 15}, {0.2f, 10, 0.2f}}, sunTowardsCamera, 20, 40,
         0.05f, false},
        {"a tall box behind the camera shadowing the view", Bounds{{0, 5, -4}, {1, 5, 1}}, sunTowardsFar, 0.3f, 10, 0.01f,
         true},
        {"a box far off to the side", Bounds{{120, 1, 10}, {1, 1, 1}}, sunTowardsFar, 0.3f, 40, 0.01f, false},
        {"a box under a texel of the cascade", Bounds{{0, 0.5f, 30}, {0.01f, 0.01f, 0.01f}}, sunTowardsFar, 20, 40, 0.05f,
         false},
        {"a level sun reaches far", Bounds{{0, 1, -60}, {1, 1, 1}}, Vec3(0, 0, 1), 0.3f, 10, 0.01f, true},
    };
    for (const Case& c : cases) {
        Frustum slice = ShadowReceiverSlice(view, c.nearDepth, c.farDepth, 1.0f);
        EXPECT_EQ(CastsIntoSlice(slice, c.caster, c.sun, 0.0f, c.texel), c.expected) << c.what;
    }
}

TEST_F(ShadowCulling, SliceHoldsOnlyItsDepthsWithinTheMargin) {
    Frustum slice = ShadowReceiverSlice(view, 10, 20, 1.0f);
    // A box of zero size acts as a point. The margin of 1 widens the 10 to 20 slice to 9 to 21, so
    // 9.5 is in while 8.5 and 21.5 are out.
    auto point = [](float x, float z) { return Bounds{{x, 0, z}, {0, 0, 0}}; };
    EXPECT_TRUE(slice.Intersects(point(0, 15)));
    EXPECT_TRUE(slice.Intersects(point(0, 9.5f)));   // inside the margin
    EXPECT_FALSE(slice.Intersects(point(0, 8.5f)));
    EXPECT_FALSE(slice.Intersects(point(0, 21.5f)));
    EXPECT_FALSE(slice.Intersects(point(-40, 15)));  // beside the view
}

}  // namespace
