#include "DriverFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/driver/FlyKeys.h"

namespace drivertest {
namespace {

class RagdollDriverTest : public DriverFixture {
protected:
    /// Kicks directly at a given car speed with the car standing still, and waits for the launch.
    void KickAt(float angle, float carSpeed) {
        car->CurrentSpeed = carSpeed;
        driver->KickDriver(angle);
        for (int i = 0; i < 5 && !driver->Hips(); ++i) Tick();
        ASSERT_NE(driver->Hips(), nullptr);
    }
};

TEST_F(RagdollDriverTest, LaunchImpulseFollowsTheAngle) {
    struct Case {
        float angle;
        bool rises;
    };
    for (Case c : {Case{0, false}, Case{40, true}, Case{80, true}}) {
        SCOPED_TRACE(c.angle);
        TearDown();
        SetUp();
        BuildScene();
        EXPECT_FLOAT_EQ(driver->BodySqrMagnitude(), 1.0f);
        KickAt(c.angle, 0);
        Tick(8);  // past the 0.1 s launch impulse
        engine::Vec3 p = RagdollMomentum(Ragdoll() ? Ragdoll() : driver->Ragdoll());
        float mass = 0;
        for (auto* b : driver->Ragdoll()->Limbs()) mass += b->Mass();
        float vy = p.y / mass;
        if (c.rises) {
            EXPECT_GT(vy, 0.05f * c.angle);
        } else {
            EXPECT_LT(vy, 0.05f) << "angle 0 gives no upward impulse";
        }
        // Expected: UpPower × angle × 3 N·s, less gravity over the elapsed steps.
        if (c.rises) {
            EXPECT_NEAR(p.y, 9.0f * c.angle - mass * 9.81f * 0.2f, 0.25f * 9.0f * c.angle);
        }
    }
}

TEST_F(RagdollDriverTest, ForwardPushScalesWithCarSpeed) {
    std::vector<float> pushes;
    for (float speed : {0.0f, 75.0f, 150.0f}) {
        TearDown();
        SetUp();
        BuildScene();
        KickAt(80, speed);
        RunFor(0.5);  // high in the air, no contact yet
        ASSERT_FALSE(driver->Collided());
        engine::Vec3 p = RagdollMomentum(driver->Ragdoll());
        pushes.push_back(glm::length(engine::Vec2(p.x, p.z)));
    }
    EXPECT_LT(pushes[0], 0.5f) << "no push at 0 m/s";
    ASSERT_GT(pushes[2], 1.0f);
    EXPECT_NEAR(pushes[1] / pushes[2], 0.5f, 0.08f) << "half the push at 75 m/s";
}

TEST_F(RagdollDriverTest, LandingCountsOnlyDefaultAndBarrelLayers) {
    BuildScene();
    KickAt(20, 0);
    struct Case {
        const char* name;
        int layer;
        bool counts;
    };
    for (Case c : {Case{"Car", 8, false}, Case{"Hips", 0, false}, Case{"Wall", 4, false}, Case{"Barrel", 9, true},
                   Case{"Ground", 0, true}}) {
        SCOPED_TRACE(c.name);
        engine::SceneNode other(c.name);
        other.Layer = c.layer;
        engine::Collision hit;
        hit.OtherNode = &other;
        bool before = driver->Collided();
        driver->ImpactCollisionEnter(hit);
        if (c.counts) {
            EXPECT_TRUE(driver->Collided());
        } else {
            EXPECT_EQ(driver->Collided(), before);
        }
    }
}

TEST_F(RagdollDriverTest, SteeringAfterTheLandingDoesNothing) {
    BuildScene();
    // Pushed forward, so he lands on the ground ahead and not back on the car's roof.
    KickAt(10, 150);
    for (int i = 0; i < 600 && !driver->Collided(); ++i) Tick();
    ASSERT_TRUE(driver->Collided());
    Tick(10);
    EXPECT_NEAR(driver->Ragdoll()->PoseReturnForce(), 0.01f, 1e-6f) << "the body goes limp";
    driver->PressLeftButton(true);
    driver->PressForwardButton(true);
    Tick(2);
    EXPECT_EQ(driver->Ragdoll()->PendingImpulses(), 0u);
    driver->PressLeftButton(false);
    driver->PressForwardButton(false);
}

TEST_F(RagdollDriverTest, SteeringInFlightPushesSideways) {
    BuildScene();
    KickAt(80, 0);
    driver->PressLeftButton(true);
    RunFor(0.4);
    driver->PressLeftButton(false);
    engine::Vec3 p = RagdollMomentum(driver->Ragdoll());
    // 2 N·s every step for 0.4 s toward -x (the car faces +z).
    EXPECT_LT(p.x, -25.0f);
}

TEST_F(RagdollDriverTest, KeyboardSteersTheFlightLikeTheButtons) {
    BuildScene();
    engine::SceneNode::Create("Keys")->AddComponent<game::FlyKeys>();
    KickAt(80, 0);
    input->FeedKey(engine::Key::A, true);
    RunFor(0.4);
    float held = RagdollMomentum(driver->Ragdoll()).x;
    EXPECT_LT(held, -25.0f);  // as the left button above
    input->FeedKey(engine::Key::A, false);
    RunFor(0.4);
    // Released: only the pushes already queued for their 0.1 s still land; holding on would add
    // about 40 N·s more.
    EXPECT_GT(RagdollMomentum(driver->Ragdoll()).x, held - 25.0f);
}

TEST_F(RagdollDriverTest, MissingRagdollWarnsAndDisablesTheDriver) {
    BuildScene();
    for (auto* r : car->Node()->GetComponentsInChildren<engine::RagdollAnimator>(true)) engine::SceneNode::Destroy(r->Node());
    Tick();
    engine::Time::SetTimeScale(0.1f);
    driver->KickDriver(30);
    EXPECT_FALSE(driver->IsKicked());
    EXPECT_FALSE(driver->Enabled());
    EXPECT_EQ(engine::Log::CountContaining("Driver Ragdoll Animator component not found!"), 1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace drivertest
