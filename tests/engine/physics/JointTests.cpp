/*
 * Builds small rigs with hinge and configurable joints, steps the physics and measures angles,
 * anchor positions and forces. The fixture hangs a bar from a pivot at (0, 5, 0) and remembers it
 * in a member that Pendulum overwrites on each call. Tests set the joint's options before the
 * first step, then give the body a speed, let gravity act or move the connected body. Tests that
 * loop over cases destroy the bar and step once before they build the next one in the same place.
 */
#include "PhysicsFixture.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physicstest {

class JointFixture : public PhysicsFixture {
protected:
    /// A 1 m bar hanging from a world hinge at its top (y = 5), swinging about +Z.
    HingeJoint* Pendulum(float mass = 1) {
        bar = Box("Bar", {0, 4.5f, 0}, {0.2f, 1, 0.2f}, mass);
        // Angular drag would take energy out of the swing, and the free swing has to pass 40
        // degrees on both sides.
        bar->GetComponent<RigidBody>()->SetAngularDrag(0);
        auto* h = bar->AddComponent<HingeJoint>();
        // Local to the bar: its centre at 4.5 plus 0.5 puts the pivot at y = 5.
        h->Anchor = {0, 0.5f, 0};
        h->Axis = {0, 0, 1};
        return h;
    }
    SceneNode* bar = nullptr;
};

TEST_F(JointFixture, HingeAngleFollowsTheAxisAndLimitsHold) {
    struct Case {
        bool limits;
        float expectMax;  // largest |angle| seen, degrees (0 = only a bound check)
    };
    for (Case c : {Case{true, 0}, Case{false, 0}}) {
        HingeJoint* h = Pendulum();
        h->UseLimits = c.limits;
        h->Limits = {-20, 30, 0};
        Steps(1);
        EXPECT_NEAR(h->Angle(), 0.0f, 0.1f);
        EXPECT_NEAR(glm::length(h->AnchorWorldPosition() - Vec3(0, 5, 0)), 0.0f, 1e-4f);
        // Turning at 4 rad/s about the pivot: the centre 0.5 m below moves at 2 m/s.
        bar->GetComponent<RigidBody>()->SetAngularVelocity({0, 0, 4});
        // Spin and velocity have to agree: (0, 0, 4) x (0, -0.5, 0) = (2, 0, 0). Otherwise the
        // pivot point itself would be moving, and the joint would have to take out the difference.
        bar->GetComponent<RigidBody>()->SetVelocity({2, 0, 0});
        Steps(1);
        EXPECT_GT(h->Angle(), 0.0f);  // right-handed about +Z
        float lo = 0, hi = 0;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            lo = std::min(lo, h->Angle());
            hi = std::max(hi, h->Angle());
            // The pivot stays put.
            ASSERT_LT(glm::length(h->AnchorWorldPosition() - Vec3(0, 5, 0)), 0.01f);
        }
        if (c.limits) {
            // The stops are at -20 and 30 degrees, and an overshoot of two degrees is allowed.
            EXPECT_LT(hi, 32.0f);
            EXPECT_GT(lo, -22.0f);
            EXPECT_GT(hi, 27.0f);  // it did reach the stop
        } else {
            // I about the pivot ≈ 1/12 + 1/4 = 0.333: ½·I·ω² = 2.67 J lifts the centre 0.27 m, about 63°.
            EXPECT_GT(hi, 40.0f);
            EXPECT_LT(lo, -40.0f);
        }
        SceneNode::Destroy(bar);
        Steps(1);
    }
}

TEST_F(JointFixture, HingeSpringPullsToTheTarget) {
    HingeJoint* h = Pendulum();
    // With gravity on, the weight would pull the bar back down and it would settle short of 45
    // degrees.
    bar->GetComponent<RigidBody>()->SetUseGravity(false);
    h->UseSpring = true;
    h->Spring = {20, 2, 45};
    Steps(250);
    EXPECT_NEAR(h->Angle(), 45.0f, 1.0f);
    EXPECT_NEAR(h->Velocity(), 0.0f, 1.0f);
}

TEST_F(JointFixture, HingeBreaksAboveItsForceAndTellsTheNode) {
    struct Case {
        float breakForce;
        bool breaks;
    };
    // The hanging bar loads the hinge with 100 x 9.81 = 981 N, which lies between the two break
    // forces.
    for (Case c : {Case{500, true}, Case{5000, false}}) {
        HingeJoint* h = Pendulum(100);  // weight 981 N
        h->BreakForce = c.breakForce;
        auto* rec = bar->AddComponent<Recorder>();
        Steps(20);
        if (c.breaks) {
            ASSERT_EQ(rec->Broken.size(), 1u);
            // The node is told the threshold, 500, and not the load that exceeded it. The joint is
            // gone by now, so h must not be read in this branch.
            EXPECT_EQ(rec->Broken[0], c.breakForce);
            EXPECT_FALSE(bar->GetComponent<HingeJoint>());  // removed
            EXPECT_LT(bar->Position().y, 4.0f);               // falling
        } else {
            EXPECT_TRUE(rec->Broken.empty());
            EXPECT_NEAR(bar->Position().y, 4.5f, 0.01f);
            EXPECT_NEAR(glm::length(h->CurrentForce()), 981.0f, 30.0f);
        }
        SceneNode::Destroy(bar);
        Steps(1);
    }
}

TEST_F(JointFixture, HingeToAConnectedBodyFollowsIt) {
    SceneNode* base = Box("Base", {0, 5, 0}, {1, 0.2f, 1}, 10);
    auto* baseBody = base->GetComponent<RigidBody>();
    baseBody->SetIsKinematic(true);
    HingeJoint* h = Pendulum();
    h->ConnectedBody = baseBody;
    Steps(5);
    // The test never sets ConnectedAnchor; the joint works it out. The pivot (0, 5, 0) is the
    // centre of the base, hence zero in its local space.
    EXPECT_NEAR(glm::length(h->ConnectedAnchor - Vec3(0, 0, 0)), 0.0f, 1e-4f);  // auto: base-local
    for (int i = 0; i < 50; ++i) {
        // 50 moves of 0.02 m add up to 1 m. Each target is built from the current position, so a
        // move has to be complete after its step.
        baseBody->MovePosition(base->Position() + Vec3(0.02f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(h->AnchorWorldPosition().x, 1.0f, 0.05f);
    // The bar can swing below the moving pivot, so its tolerance is wider than the pivot's.
    EXPECT_NEAR(bar->Position().x, 1.0f, 0.3f);
}

TEST_F(JointFixture, ConfigurableJointLimitsSwingAndDrivesToATarget) {
    SceneNode* limb = Box("Limb", {0, 4.5f, 0}, {0.2f, 1, 0.2f}, 1);
    auto* rb = limb->GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    auto* j = limb->AddComponent<ConfigurableJoint>();
    j->Anchor = {0, 0.5f, 0};
    j->Axis = {0, 1, 0};           // twist along the limb
    j->SecondaryAxis = {1, 0, 0};  // swing 1 about X
    j->Swing1Limit = 20;
    j->Swing2Limit = 20;
    Steps(1);
    rb->SetAngularVelocity({6, 0, 0});
    float maxTilt = 0;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        // Twist does not count here, since turning about the limb's own axis leaves Up unchanged.
        // The bound of 15 further down shows that the limb did swing out toward its 20 degree
        // limit.
        maxTilt = std::max(maxTilt, math::Angle(limb->Up(), math::Up));
    }
    EXPECT_LT(maxTilt, 24.0f);
    EXPECT_GT(maxTilt, 15.0f);
    EXPECT_NEAR(glm::length(j->AnchorWorldPosition() - Vec3(0, 5, 0)), 0.0f, 0.01f);

    // The drive pulls toward 15° about the swing axis.
    rb->SetAngularVelocity({0, 0, 0});
    // 15 degrees lies inside the swing limit of 20, so the drive and not the stop decides where
    // the limb comes to rest.
    j->TargetRotation = math::AngleAxis(15, {1, 0, 0});
    j->DriveSpring = 50;
    j->DriveDamper = 5;
    Steps(200);
    EXPECT_NEAR(math::Angle(limb->Up(), math::Up), 15.0f, 2.0f);
    // The angle above has no sign, so this check settles the direction: sin 15° = 0.26.
    EXPECT_GT(limb->Up().z, 0.2f);  // +15° about +X tips up toward +Z
}

}  // namespace physicstest
