/*
 * Drives an OrbitCamera through whole engine frames and measures where its node ends up relative
 * to a car node. Each test sets the camera's public fields or queues look and zoom input, calls
 * Tick or RunFor so the component runs, then compares world positions with Focus(). Input has to
 * be set before the Tick that should use it. Headings are worked out from positions rather than
 * read back from the camera, so a wrong sign or axis shows up.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/OrbitCamera.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class OrbitCameraTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        car = SceneNode::Create("Car");
        car->SetPosition(Vec3(3, 1, 2));
        cam = SceneNode::Create("CameraRig")->AddComponent<OrbitCamera>();
        cam->Target = car;
        cam->TargetOffset = Vec3(0, 0.5f, 0);
        cam->Distance = 5;
        // Zero smoothing lets one Tick bring the camera to its final place, which the exact checks
        // after Tick(1) depend on.
        cam->Smoothing = 0;
    }
    // Repeats the TargetOffset given in SetUp; change both together or every distance check
    // shifts.
    Vec3 Focus() const { return car->Position() + Vec3(0, 0.5f, 0); }
    // Compass heading of the camera's view, degrees (0 = +Z, 90 = +X).
    float ViewYaw() const {
        Vec3 f = Focus() - cam->Node()->Position();
        return std::atan2(f.x, f.z) * Rad2Deg;
    }
    void ExpectLooksAtTarget() const {
        Vec3 toFocus = glm::normalize(Focus() - cam->Node()->Position());
        // A dot product of 0.99999 allows about 0.26 degrees between the view direction and the
        // line to the focus.
        EXPECT_GT(glm::dot(cam->Node()->Forward(), toFocus), 0.99999f);
    }
    SceneNode* car;
    OrbitCamera* cam;
};

TEST_F(OrbitCameraTest, SitsAtDistanceLookingAtTheTarget) {
    cam->Yaw = 90;
    cam->Pitch = 30;
    Tick(1);
    EXPECT_NEAR(glm::distance(cam->Node()->Position(), Focus()), 5.0f, 1e-4f);
    ExpectLooksAtTarget();
    EXPECT_NEAR(ViewYaw(), 90.0f, 1e-3f);  // positive yaw turns the view toward +X
    // With distance 5 and pitch 30 the camera sits 5 * 0.5 = 2.5 above the focus, so positive
    // pitch raises it.
    EXPECT_NEAR(cam->Node()->Position().y - Focus().y, 5.0f * std::sin(30 * Deg2Rad), 1e-4f);

    // The rig follows a moving target.
    car->SetPosition(Vec3(-10, 0, 40));
    Tick(1);
    EXPECT_NEAR(glm::distance(cam->Node()->Position(), Focus()), 5.0f, 1e-4f);
    ExpectLooksAtTarget();
}

TEST_F(OrbitCameraTest, LookInputStaysInsideTheYawRange) {
    // A range may cross 180: 180 + 50 stops at 210, which reads back as -150. The full -180..180
    // range wraps instead of stopping, so 170 + 30 gives -160. Equal limits lock the yaw.
    struct {
        float min, max, start, input, want;
    } cases[] = {
        {-45, 45, 0, 30, 30},       {-45, 45, 0, 100, 45},  {-45, 45, 0, -400, -45}, {20, 20, 20, 80, 20},
        {150, 210, 180, 50, -150},  {150, 210, 180, -50, 150}, {-180, 180, 170, 30, -160},
    };
    for (const auto& c : cases) {
        cam->HorizontalAngleMin = c.min;
        cam->HorizontalAngleMax = c.max;
        cam->Yaw = c.start;
        cam->Snap();
        // Split over frames, as mouse deltas come.
        for (int i = 0; i < 4; ++i) {
            cam->SetLookInput(Vec2(c.input / 4, 0));
            Tick(1);
        }
        // DeltaAngle compares headings around the circle, because atan2 reports 210 as -150.
        EXPECT_NEAR(math::DeltaAngle(ViewYaw(), c.want), 0.0f, 1e-2f) << c.min << ".." << c.max << " +" << c.input;
        EXPECT_NEAR(glm::distance(cam->Node()->Position(), Focus()), 5.0f, 1e-4f);
    }
}

TEST_F(OrbitCameraTest, PitchAndDistanceAreClamped) {
    cam->VerticalAngleMin = -10;
    cam->VerticalAngleMax = 60;
    cam->MinDistance = 2;
    cam->MaxDistance = 8;
    Tick(1);
    cam->SetLookInput(Vec2(0, 500));
    cam->SetZoomInput(-100);  // pull far out
    Tick(1);
    EXPECT_NEAR(cam->CurrentPitch(), 60.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(cam->Node()->Position(), Focus()), 8.0f, 1e-4f);
    cam->SetLookInput(Vec2(0, -500));
    cam->SetZoomInput(100);
    Tick(1);
    // Pitch stops at -10 and distance at 2, so the camera is 2 * sin(10) = 0.35 below the focus.
    EXPECT_NEAR(cam->Node()->Position().y - Focus().y, -2.0f * std::sin(10 * Deg2Rad), 1e-4f);
    EXPECT_NEAR(glm::distance(cam->Node()->Position(), Focus()), 2.0f, 1e-4f);
    ExpectLooksAtTarget();
}

TEST_F(OrbitCameraTest, SmoothingFollowsOnRealTime) {
    cam->Smoothing = 0.2f;
    cam->HorizontalAngleMin = -90;
    cam->HorizontalAngleMax = 90;
    Tick(1);
    cam->SetLookInput(Vec2(60, 0));
    Tick(1, 0.02f);
    float first = cam->CurrentYaw();
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 30.0f);
    // Slow motion does not slow the camera: it works on unscaled time.
    Time::SetTimeScale(0.1f);
    RunFor(2.0, 0.02f);
    // The goal of 60 lies inside the limit of 90, so this also shows that one SetLookInput call
    // counts once and not on every later frame.
    EXPECT_NEAR(cam->CurrentYaw(), 60.0f, 0.01f);
    EXPECT_NEAR(glm::distance(cam->Node()->Position(), Focus()), 5.0f, 1e-4f);
    ExpectLooksAtTarget();
}

TEST_F(OrbitCameraTest, YawCanFollowTheTargetHeading) {
    cam->YawRelativeToTarget = true;
    cam->HorizontalAngleMin = cam->HorizontalAngleMax = 0;  // always behind the car
    car->SetRotation(math::Euler(0, 120, 0));
    Tick(1);
    cam->SetLookInput(Vec2(45, 0));
    Tick(1);
    // With both limits at 0 the input of 45 is clamped away, leaving just the car's heading of
    // 120.
    EXPECT_NEAR(math::DeltaAngle(ViewYaw(), 120.0f), 0.0f, 1e-2f);
}

TEST_F(OrbitCameraTest, MissingTargetWarnsOnce) {
    cam->Target = nullptr;
    Tick(3);
    EXPECT_EQ(Log::CountContaining("has no target"), 1);
}

}  // namespace
