/*
 * Checks two-bone IK at two levels. The first tests call SolveTwoBoneIK with plain points and
 * inspect the returned positions and rotation deltas, with no scene involved. The fixture tests
 * then build a small arm of scene nodes, where a RigBuilder on the character runs a Rig holding a
 * TwoBoneIKConstraint, and look at the nodes after Tick. Both levels use the same Root, Mid and
 * TipPos, so changing the bone lengths moves the expected numbers in both.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Rig.h"
#include "engine/anim/RigBuilder.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// An arm in the XY plane: shoulder at the origin, elbow slightly bent, bones 1.0 and 0.8 m.
const Vec3 Root(0, 0, 0);
const Vec3 Mid(1, 0, 0);
// Normalizing the direction before scaling keeps the lower bone exactly 0.8 long, so the chain
// reaches from 0.2 to 1.8 from the root.
const Vec3 TipPos = Vec3(1, 0, 0) + glm::normalize(Vec3(0.9f, 0.1f, 0)) * 0.8f;

TEST(SolveTwoBoneIK, ReachesReachableTargetsKeepingBoneLengths) {
    // The last two targets sit close to the ends of the reach: about 0.255 from the root, where
    // the arm is nearly folded, and 1.79, where it is nearly straight.
    const Vec3 targets[] = {{1.2f, 0.6f, 0.0f}, {0.3f, -0.9f, 0.4f}, {-1.0f, 0.5f, -0.7f}, {0.0f, 0.0f, 1.7f},
                            {0.25f, 0.05f, 0.0f}, {1.79f, 0.0f, 0.0f}};
    for (const Vec3& t : targets) {
        TwoBoneIKResult r = SolveTwoBoneIK(Root, Mid, TipPos, t, Vec3(0.5f, 1, 0));
        std::string what = "target " + std::to_string(t.x) + "," + std::to_string(t.y) + "," + std::to_string(t.z);
        EXPECT_TRUE(r.Reached) << what;
        EXPECT_LT(glm::distance(r.TipPosition, t), 1e-3f) << what;
        EXPECT_NEAR(glm::distance(r.MidPosition, Root), 1.0f, 1e-4f) << what;
        EXPECT_NEAR(glm::distance(r.TipPosition, r.MidPosition), 0.8f, 1e-4f) << what;
        // The positions are what the deltas do to the chain.
        Vec3 tip = Root + r.RootDelta * ((Mid - Root) + r.MidDelta * (TipPos - Mid));
        // MidDelta turns the lower bone first, then RootDelta turns the whole chain. Code that
        // applies the deltas to nodes has to keep that order.
        EXPECT_LT(glm::distance(tip, r.TipPosition), 1e-5f) << what;
    }
}

TEST(SolveTwoBoneIK, StretchesStraightTowardUnreachableTargets) {
    // All three lie beyond the reach of 1.8, the nearest at 3, so the mid must land 1.0 and the
    // tip 1.8 along the line to the target.
    const Vec3 targets[] = {{5, 0, 0}, {0, 3, 0}, {-2, -2, 2}};
    for (const Vec3& t : targets) {
        TwoBoneIKResult r = SolveTwoBoneIK(Root, Mid, TipPos, t, Vec3(0.5f, 1, 0));
        Vec3 dir = glm::normalize(t - Root);
        EXPECT_FALSE(r.Reached);
        EXPECT_LT(glm::distance(r.MidPosition, Root + dir * 1.0f), 1e-3f);
        EXPECT_LT(glm::distance(r.TipPosition, Root + dir * 1.8f), 1e-3f);
    }
}

TEST(SolveTwoBoneIK, BendsTowardTheHint) {
    // With the target on the X axis, the mid's Y and Z are its offset from the root-target line.
    // The bone lengths put it at x = (1 + 1.44 - 0.64) / 2.4 = 0.75 and 0.66 off the line, so
    // normalizing the offset never divides by zero.
    const Vec3 target(1.2f, 0, 0);
    struct {
        Vec3 hint;
        Vec3 side;  // the mid must lie on this side of the root-target line
    } cases[] = {{{0.5f, 1, 0}, {0, 1, 0}}, {{0.5f, -1, 0}, {0, -1, 0}}, {{0.5f, 0, 2}, {0, 0, 1}}, {{0, 0, -1}, {0, 0, -1}}};
    for (const auto& c : cases) {
        TwoBoneIKResult r = SolveTwoBoneIK(Root, Mid, TipPos, target, c.hint);
        EXPECT_LT(glm::distance(r.TipPosition, target), 1e-3f);
        Vec3 off = r.MidPosition - Vec3(r.MidPosition.x, 0, 0);
        // Fully on that side: the mid's sideways offset points along `side`.
        EXPECT_GT(glm::dot(glm::normalize(off), c.side), 0.999f) << c.hint.x << "," << c.hint.y << "," << c.hint.z;
    }
}

TEST(SolveTwoBoneIK, DegenerateChainsAreLeftAlone) {
    // Root and mid coincide, so the upper bone has no direction to rotate; both deltas must be
    // exactly the identity (w first).
    TwoBoneIKResult r = SolveTwoBoneIK(Root, Root, TipPos, Vec3(1, 1, 0), Vec3(0, 1, 0));
    EXPECT_EQ(r.RootDelta, Quat(1, 0, 0, 0));
    EXPECT_EQ(r.MidDelta, Quat(1, 0, 0, 0));
    // A straight chain and a target on the root still give finite rotations.
    TwoBoneIKResult s = SolveTwoBoneIK(Root, Vec3(1, 0, 0), Vec3(2, 0, 0), Root, Vec3(1, 1, 0));
    EXPECT_TRUE(std::isfinite(s.TipPosition.x) && std::isfinite(s.TipPosition.y) && std::isfinite(s.TipPosition.z));
    // A straight chain has no bend plane of its own; the hint picks it.
    TwoBoneIKResult u = SolveTwoBoneIK(Root, Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0));
    EXPECT_LT(glm::distance(u.TipPosition, Vec3(1, 1, 0)), 1e-3f);
    // Both bones are 1 long here, so (1, 0, 0) and (0, 1, 0) are both valid mids for this target
    // in the XY plane. The hint at (0, 1, 0) selects the second.
    EXPECT_LT(glm::distance(u.MidPosition, Vec3(0, 1, 0)), 1e-3f);
}

class TwoBoneIKRig : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        character = SceneNode::Create("Driver");
        shoulder = SceneNode::Create("Shoulder", character);
        elbow = SceneNode::Create("Elbow", shoulder);
        elbow->SetLocalPosition(Mid);
        hand = SceneNode::Create("Hand", elbow);
        // Set in world space, so the elbow must already be in place under the shoulder.
        hand->SetPosition(TipPos);
        wheelGrip = SceneNode::Create("WheelGrip");
        // About 1.19 from the shoulder, well within reach, so a full-weight solve can bring the
        // hand right onto it.
        wheelGrip->SetPosition(Vec3(0.6f, 0.9f, 0.5f));
        wheelGrip->SetRotation(math::Euler(0, 0, 30));
        elbowHint = SceneNode::Create("ElbowHint");
        elbowHint->SetPosition(Vec3(0.5f, -1, 0));

        builder = character->AddComponent<RigBuilder>();
        // The rig hangs below the node with the builder, and the constraint below the rig; no call
        // registers either of them by hand.
        SceneNode* rigNode = SceneNode::Create("ArmRig", character);
        rig = rigNode->AddComponent<Rig>();
        ik = SceneNode::Create("RightArmIK", rigNode)->AddComponent<TwoBoneIKConstraint>();
        ik->Root = shoulder;
        ik->Mid = elbow;
        ik->Tip = hand;
        ik->Target = wheelGrip;
        ik->Hint = elbowHint;
    }
    SceneNode *character, *shoulder, *elbow, *hand, *wheelGrip, *elbowHint;
    RigBuilder* builder;
    Rig* rig;
    TwoBoneIKConstraint* ik;
};

TEST_F(TwoBoneIKRig, BuilderAppliesItsRigsAfterTheFrame) {
    Tick(1);
    EXPECT_LT(glm::distance(hand->Position(), wheelGrip->Position()), 1e-3f);
    // 0.45 is half the grip's height, the midpoint of the straight line from shoulder to grip.
    EXPECT_LT(elbow->Position().y, 0.9f * 0.5f);  // the elbow dropped toward the hint below
    // The elbow only bent about its own hinge (Z): no twist or swing in its local rotation.
    Quat local = elbow->LocalRotation();
    // A rotation purely about Z has zero x and y in its quaternion.
    EXPECT_NEAR(local.x, 0.0f, 1e-4f);
    EXPECT_NEAR(local.y, 0.0f, 1e-4f);
    // Re-solving a solved pose changes nothing.
    Quat before = shoulder->Rotation();
    Tick(1);
    EXPECT_LT(math::Angle(before, shoulder->Rotation()), 0.01f);

    ik->TargetRotationWeight = 1.0f;
    Tick(1);
    EXPECT_LT(math::Angle(hand->Rotation(), wheelGrip->Rotation()), 0.01f);
}

TEST_F(TwoBoneIKRig, DisabledBuilderOrZeroWeightLeavesThePose) {
    Vec3 start = hand->Position();
    builder->SetEnabled(false);
    Tick(2);
    EXPECT_LT(glm::distance(hand->Position(), start), 1e-6f);
    builder->SetEnabled(true);
    // The builder is enabled again first, so a still hand now can only come from the rig's zero
    // weight.
    rig->Weight = 0.0f;
    Tick(1);
    EXPECT_LT(glm::distance(hand->Position(), start), 1e-6f);
    rig->Weight = 1.0f;
    ik->Weight = 0.5f;
    Tick(1);
    float moved = glm::distance(hand->Position(), start);
    float left = glm::distance(hand->Position(), wheelGrip->Position());
    EXPECT_GT(moved, 0.05f);
    // The hand starts about 1.53 from the grip, so both bounds of 0.05 are loose: they rule out no
    // move and a full move, not a particular blend.
    EXPECT_GT(left, 0.05f);  // partway only
}

TEST_F(TwoBoneIKRig, MissingTargetWarnsOnceAndDoesNothing) {
    Vec3 start = hand->Position();
    // The constraint's Target is not cleared by the test, so the constraint itself has to notice
    // that the node is gone, on each of the three frames, yet log it once.
    SceneNode::Destroy(wheelGrip);
    Tick(3);
    EXPECT_LT(glm::distance(hand->Position(), start), 1e-6f);
    EXPECT_EQ(Log::CountContaining("target is missing"), 1);
}

}  // namespace
