/*
 * Builds a humanoid ragdoll from hand-placed bones and checks how its limbs behave in a physics
 * world. Build makes the skeleton and returns the RagdollAnimator; a test then ticks once in
 * animated mode, where limbs follow the bones, and may call SwitchToFreeFall to hand them to the
 * simulation. Pose error is measured on rotations relative to the parent limb, so movement of the
 * whole body does not count. Several tests turn gravity off to isolate a single force.
 */
#include <cmath>
#include <memory>

#include "engine/anim/RagdollAnimator.h"
#include "engine/anim/RagdollHumanoid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/PhysicsFixture.h"

namespace ragdolltest {
namespace {

using engine::SceneNode;
using engine::Vec3;

float AngleDeg(const engine::Quat& q) {
    // q and -q are the same rotation, so the absolute value gives the shorter angle, 0 to 180. The
    // min keeps rounding above 1 from making acos return NaN. For example, w = 0.866 gives 60
    // degrees.
    float w = std::min(1.0f, std::abs(q.w));
    return glm::degrees(2.0f * std::acos(w));
}

/// A standing humanoid skeleton built by hand, each bone a child of its parent bone.
class RagdollFixture : public testsupport::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
    }
    void TearDown() override {
        PhysicsFixture::TearDown();
    }

    SceneNode* Bone(const char* name, SceneNode* parent, Vec3 local) {
        auto* n = SceneNode::Create(name, parent);
        n->SetLocalPosition(local);
        return n;
    }

    // Offsets are local and add up: with the character at y = 0 the pelvis is at 1.0, the spine at
    // 1.15 and the head at 1.65. Eleven bones are filled in, matching the limb count expected
    // below.
    engine::RagdollAnimator* Build(Vec3 at) {
        character = SceneNode::Create("Character");
        character->SetPosition(at);
        engine::HumanoidBones b;
        auto* pelvis = Bone("pelvis", character, {0, 1.0f, 0});
        auto* spine = Bone("spine", pelvis, {0, 0.15f, 0});
        b.Pelvis.Reset(pelvis);
        b.Spine.Reset(spine);
        b.Head.Reset(Bone("head", spine, {0, 0.5f, 0}));
        auto* lua = Bone("lua", spine, {-0.2f, 0.45f, 0});
        b.LeftUpperArm.Reset(lua);
        b.LeftLowerArm.Reset(Bone("lla", lua, {-0.3f, 0, 0}));
        auto* rua = Bone("rua", spine, {0.2f, 0.45f, 0});
        b.RightUpperArm.Reset(rua);
        b.RightLowerArm.Reset(Bone("rla", rua, {0.3f, 0, 0}));
        auto* lul = Bone("lul", pelvis, {-0.1f, -0.05f, 0});
        b.LeftUpperLeg.Reset(lul);
        b.LeftLowerLeg.Reset(Bone("lll", lul, {0, -0.45f, 0}));
        auto* rul = Bone("rul", pelvis, {0.1f, -0.05f, 0});
        b.RightUpperLeg.Reset(rul);
        b.RightLowerLeg.Reset(Bone("rll", rul, {0, -0.45f, 0}));
        // Kept so that a test can pose the animated skeleton after the ragdoll exists.
        bones = b;
        return engine::RagdollHumanoid::Build(character, b);
    }

    void MakeGround() {
        auto* ground = SceneNode::Create("Ground");
        // The box is 1 thick and centred at -0.5, which puts its top face at y = 0.
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->Size = {100, 1, 100};
    }

    SceneNode* character = nullptr;
    engine::HumanoidBones bones;
};

TEST_F(RagdollFixture, MissingBoneBuildsNothing) {
    auto* root = SceneNode::Create("Broken");
    engine::HumanoidBones b;
    b.Pelvis.Reset(SceneNode::Create("pelvis", root));
    EXPECT_EQ(engine::RagdollHumanoid::Build(root, b), nullptr);
    EXPECT_EQ(root->GetComponent<engine::RagdollAnimator>(), nullptr);
    // Ten bones are missing, but they must produce a single log line.
    EXPECT_EQ(engine::Log::CountContaining("is missing"), 1);
}

TEST_F(RagdollFixture, ElevenLimbsStayJoinedAndWithinTheirLimitsAfterADrop) {
    MakeGround();
    auto* r = Build({0, 2, 0});
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->Limbs().size(), 11u);
    EXPECT_EQ(r->Pelvis()->Name, "Hips");
    // Taken before any physics step and indexed like Bones, so entry i is the joint length of bone
    // i. The root has no parent and stores 0 as a filler.
    std::vector<float> bindDistance;
    for (auto& b : r->Bones)
        bindDistance.push_back(b.Parent < 0 ? 0 : glm::distance(b.Physical->Position(), r->Bones[static_cast<size_t>(b.Parent)].Physical->Position()));
    Tick();
    r->SwitchToFreeFall(0.2f);
    // Without a pose-return force, only the joints and their limits hold the body together.
    r->SetPoseReturnForce(0);
    RunFor(3.0);
    EXPECT_LT(r->Pelvis()->Position().y, 1.0f) << "it fell";
    for (size_t i = 0; i < r->Bones.size(); ++i) {
        const engine::RagdollBone& b = r->Bones[i];
        if (b.Parent < 0) continue;
        SCOPED_TRACE(b.Physical->Name);
        const engine::RagdollBone& p = r->Bones[static_cast<size_t>(b.Parent)];
        ASSERT_FALSE(b.Joint->IsBroken());
        EXPECT_NEAR(glm::distance(b.Physical->Position(), p.Physical->Position()), bindDistance[i], 0.05f);
        engine::Quat rel = glm::inverse(p.Physical->Rotation()) * b.Physical->Rotation();
        // The identity when the limb sits as it was built, so its angle is how far the joint has
        // turned from the bind pose.
        engine::Quat change = glm::inverse(b.BindRelative) * rel;
        const engine::ConfigurableJoint& j = *b.Joint;
        // Twist and swing can add up in one rotation, so the bound is the larger twist limit plus
        // the larger swing limit, with 10 degrees of solver slack on top.
        float limit = std::max(std::abs(j.LowTwistLimit), std::abs(j.HighTwistLimit)) + std::max(j.Swing1Limit, j.Swing2Limit);
        EXPECT_LE(AngleDeg(change), limit + 10.0f);
    }
}

TEST_F(RagdollFixture, AnimatedModeFollowsTheBonesKinematically) {
    auto* r = Build({0, 0, 0});
    ASSERT_NE(r, nullptr);
    Tick();
    for (auto* limb : r->Limbs()) EXPECT_TRUE(limb->IsKinematic());
    character->SetPosition({3, 0, 1});
    // Turning the upper arm also carries the forearm bone, so the child limb has to move as well
    // as turn.
    bones.LeftUpperArm->SetLocalRotation(engine::math::Euler(0, 0, -60));
    Tick(2);
    for (auto& b : r->Bones) {
        SCOPED_TRACE(b.Physical->Name);
        EXPECT_NEAR(glm::distance(b.Physical->Position(), b.Animated->Position()), 0.0f, 1e-4f);
        EXPECT_LT(AngleDeg(glm::inverse(b.Animated->Rotation()) * b.Physical->Rotation()), 0.1f);
    }
    EXPECT_NEAR(r->Pelvis()->Position().y, 1.0f, 1e-4f) << "no gravity in animated mode";
}

TEST_F(RagdollFixture, PoseReturnOneHoldsThePoseAndZeroIsLimp) {
    float error[2] = {0, 0};
    for (int run = 0; run < 2; ++run) {
        // Starts each run from a fresh fixture. The calls stay paired: this ends the SetUp done by
        // gtest, and gtest's own TearDown ends the last one made here.
        TearDown();
        SetUp();
        world->SetGravity({0, 0, 0});
        auto* r = Build({0, 2, 0});
        ASSERT_NE(r, nullptr);
        Tick();
        r->SwitchToFreeFall(0);
        r->SetPoseReturnForce(run == 0 ? 1.0f : 0.0f);
        Tick();
        // Swing the left forearm's elbow away from its pose, then let it settle.
        r->Limb(4)->SetAngularVelocity({0, 6, 0});  // about the elbow's hinge axis
        RunFor(2.0);
        const engine::RagdollBone& arm = r->Bones[4];
        // Relies on the limb order: 3 is the left upper arm and 4 its forearm. Reordering the
        // built bones breaks these indices without a compile error.
        const engine::RagdollBone& upper = r->Bones[3];
        engine::Quat rel = glm::inverse(upper.Physical->Rotation()) * arm.Physical->Rotation();
        error[run] = AngleDeg(glm::inverse(arm.BindRelative) * rel);
    }
    EXPECT_LT(error[0], 5.0f) << "pose-return 1 pulls the elbow back";
    EXPECT_GT(error[1], 10.0f) << "pose-return 0 leaves it where it swung";
}

TEST_F(RagdollFixture, TimedImpulseAddsUpToItsTotalOverItsDuration) {
    world->SetGravity({0, 0, 0});
    auto* r = Build({0, 2, 0});
    ASSERT_NE(r, nullptr);
    Tick();
    r->SwitchToFreeFall(0);
    r->SetPoseReturnForce(0);
    r->AddImpulse(0, {0, 0, 50}, 0.1f);
    EXPECT_EQ(r->PendingImpulses(), 1u);
    RunFor(0.3);
    EXPECT_EQ(r->PendingImpulses(), 0u);
    // Joints push both of their limbs equally and oppositely, so those forces cancel in the sum.
    // With gravity off, the total momentum is just the impulse put in, 50.
    Vec3 p(0);
    for (auto* limb : r->Limbs()) p += limb->Velocity() * limb->Mass();
    EXPECT_NEAR(p.z, 50.0f, 0.5f);
    // Index 99 is past the eleven limbs, so nothing may be queued.
    r->AddImpulse(99, {0, 0, 50}, 0.1f);
    EXPECT_EQ(r->PendingImpulses(), 0u) << "unknown limbs are ignored";
}

}  // namespace
}  // namespace ragdolltest
