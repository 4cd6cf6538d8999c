/*
 * Checks the life of a car panel: intact, loose on a hinge, detached, and restored. Each test
 * builds a car through the fixture's helper, adjusts the door's fields, and calls Start before it
 * applies damage, contacts, speed or direct calls. Some results show at once and others only after
 * the next Tick, so where a Tick stands is part of what is checked. The loops build a new car per
 * case and remove the old one first.
 */
#include <gtest/gtest.h>

#include "CrashFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "game/damage/DamageReport.h"
#include "game/damage/DetachableObject.h"
#include "game/damage/GlassDO.h"
#include "game/vehicle/VehicleController.h"

namespace crashtest {
namespace {

using engine::Vec3;

class DetachableObjectTest : public CrashFixture {
protected:
    /// A dynamic 1000 kg car with a door on its left side (hinge at the door's front edge).
    game::DetachableObject* MakeCarWithDoor(float looseForce = 1, bool withJoint = true) {
        // Each call overwrites the fixture's pointers, so a loop must destroy the previous root
        // before it builds again.
        MakeRoot(4);
        body->SetIsKinematic(false);
        vehicle = root->AddComponent<game::VehicleController>();
        doorNode = AddMeshNode(root, "Door", {-1.05f, 0, 0.5f}, MakeBoxMesh({0.1f, 0.8f, 1.0f}, 2), true, false);
        doorNode->AddComponent<engine::BoxCollider>()->Size = {0.1f, 0.8f, 1.0f};
        auto* door = doorNode->AddComponent<game::DetachableObject>();
        // The sign of LooseForce picks the behaviour: a positive value is the force needed to
        // loosen the door, 0 has it hang from Start, and a negative value keeps damage from
        // loosening it.
        door->LooseForce = looseForce;
        door->Mass = 20;
        // Set far above the loads in these tests, so a detached door points to the rule under test
        // and not to an overloaded hinge.
        door->BreakForce = 1e9f;
        if (withJoint) {
            game::PartJoint j;
            // Given in the door's own space: the door is 1 m long and centred at z = 0.5, so +0.5
            // is its front edge, z = 1.0 on the car.
            j.hingeAnchor = {0, 0, 0.5f};
            j.hingeAxis = {0, 1, 0};
            j.useLimits = true;
            j.minLimit = -60;
            j.maxLimit = 0;
            door->Joints.push_back(j);
        }
        // The window is a child of the door, so it moves and leaves with the panel.
        glassNode = AddMeshNode(doorNode, "Window", {0, 0.3f, 0}, MakeBoxMesh({0.05f, 0.3f, 0.8f}, 1), true, false);
        glass = glassNode->AddComponent<game::GlassDO>();
        return door;
    }
    game::VehicleController* vehicle = nullptr;
    engine::SceneNode* doorNode = nullptr;
    engine::SceneNode* glassNode = nullptr;
    game::GlassDO* glass = nullptr;
};

// With LooseForce 1, two dents of 0.6 add up to 1.2 and loosen the door only when they accumulate.
// Without accumulation each dent is judged alone, and a dent of exactly 1.0 is already enough.
TEST_F(DetachableObjectTest, LooseningByAccumulatedOrSingleForce) {
    struct Case {
        bool useLoseHealth;
        std::vector<float> forces;
        bool loose;
    };
    const Case cases[] = {
        {true, {0.6f, 0.6f}, true},
        {false, {0.6f, 0.6f}, false},
        {false, {0.6f, 1.0f}, true},
        {true, {0.6f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "accumulate " << c.useLoseHealth << ", " << c.forces.size() << " dents");
        auto* door = MakeCarWithDoor();
        door->UseLoseHealth = c.useLoseHealth;
        Start();
        for (float f : c.forces) door->SetDamageForce(f);
        EXPECT_EQ(door->IsLoose, c.loose);
        engine::SceneNode::Destroy(root);
        Tick();
    }
}

// A plain comparison of 1000 with -1 would loosen the door, so this holds the negative value to
// its meaning of "not by damage".
TEST_F(DetachableObjectTest, NegativeLooseForceNeverLoosensByDamage) {
    auto* door = MakeCarWithDoor(-1);
    Start();
    door->SetDamageForce(1000);
    EXPECT_FALSE(door->IsLoose);
}

TEST_F(DetachableObjectTest, LoosePanelHangsOnAHingeAndKillsItsGlass) {
    auto* door = MakeCarWithDoor();
    Start();
    door->SetDamageForce(5);
    ASSERT_TRUE(door->IsLoose);
    ASSERT_NE(door->Body(), nullptr);
    EXPECT_EQ(door->Body()->Mass(), 20);
    EXPECT_EQ(body->Mass(), 980);  // the car carries the panel no more
    auto* hinge = door->Hinge();
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->ConnectedBody.Get(), body);
    EXPECT_FALSE(hinge->AutoConfigureConnectedAnchor);
    // The expected point is the door's start position plus the anchor: z = 0.5 + 0.5 = 1.0, with x
    // still at -1.05.
    EXPECT_NEAR(glm::length(hinge->ConnectedAnchor - Vec3(-1.05f, 0, 1.0f)), 0, 1e-5);  // InitialPos + anchor
    EXPECT_TRUE(hinge->UseLimits);
    EXPECT_EQ(hinge->Limits.Min, -60);
    EXPECT_EQ(hinge->BreakForce, 1e9f);
    EXPECT_FALSE(glass->IsDead());  // the glass dies in the panel's next frame
    Tick();
    EXPECT_TRUE(glass->IsDead());
    EXPECT_FALSE(door->IsDetached);
    EXPECT_EQ(game::DamageReport(*root).loosePanels, 1);
}

TEST_F(DetachableObjectTest, StrainBeyondHalfAMetreDetachesNextFrame) {
    // The two values bracket the 0.5 m limit, so a changed threshold or unit fails one of them.
    for (float strain : {0.49f, 0.51f}) {
        SCOPED_TRACE(strain);
        auto* door = MakeCarWithDoor();
        Start();
        door->SetAsLoose();
        // A frame with the true start point comes first, to show that hanging alone does not
        // detach the door.
        Tick();
        ASSERT_FALSE(door->IsDetached);
        // Pretend the hinge point started elsewhere: the anchor now sits `strain` from its start.
        door->OnStartJointPos += Vec3(0, strain, 0);
        Tick();
        EXPECT_EQ(door->IsDetached, strain > 0.5f);
        engine::SceneNode::Destroy(root);
        // A detached door no longer hangs under root, so destroying the car does not take it
        // along; it would stay in the scene for the next case.
        if (door->IsDetached) engine::SceneNode::Destroy(doorNode);
        Tick();
    }
}

// Loosening alone does not detach the panel; the missing hinge takes effect in the following
// frame.
TEST_F(DetachableObjectTest, PanelWithoutJointsFallsOffNextFrame) {
    auto* door = MakeCarWithDoor(1, false);
    Start();
    door->SetAsLoose();
    EXPECT_EQ(door->Hinge(), nullptr);
    Tick();
    EXPECT_TRUE(door->IsDetached);
    EXPECT_EQ(doorNode->Parent(), nullptr);
}

TEST_F(DetachableObjectTest, DetachEnablesEveryShapeAndRestorePutsThemBack) {
    auto* door = MakeCarWithDoor();
    auto* handle = engine::SceneNode::Create("Handle", doorNode);
    auto* handleShape = handle->AddComponent<engine::BoxCollider>();
    // Disabled before Start, so that Detach has a shape to switch on and RestoreObject must bring
    // back "disabled" and not simply enable everything.
    handleShape->SetEnabled(false);
    door->DisableCollidersBeetwenLoseAndDetach = true;
    Start();
    door->SetAsLoose();
    EXPECT_FALSE(doorNode->GetComponent<engine::BoxCollider>()->Enabled());
    door->Detach();
    EXPECT_TRUE(door->IsDetached);
    EXPECT_TRUE(handleShape->Enabled());
    EXPECT_TRUE(doorNode->GetComponent<engine::BoxCollider>()->Enabled());
    EXPECT_EQ(doorNode->Parent(), nullptr);
    EXPECT_EQ(game::DamageReport(*root).detachedPanels, 1);

    door->RestoreObject();
    Tick();
    EXPECT_FALSE(door->IsLoose);
    EXPECT_FALSE(door->IsDetached);
    EXPECT_EQ(doorNode->Parent(), root);
    EXPECT_EQ(doorNode->LocalPosition(), Vec3(-1.05f, 0, 0.5f));
    EXPECT_FALSE(handleShape->Enabled());
    EXPECT_EQ(doorNode->GetComponent<engine::RigidBody>(), nullptr);
    // The health is back at its full value, which equals LooseForce, here 1.
    EXPECT_EQ(door->LooseHealth, 1);
}

TEST_F(DetachableObjectTest, ZeroLooseForceHangsFromTheStartAndAfterRestore) {
    auto* door = MakeCarWithDoor(0);
    Start();
    EXPECT_TRUE(door->IsLoose);
    door->Detach();
    door->RestoreObject();
    EXPECT_TRUE(door->IsLoose);
    EXPECT_FALSE(door->IsDetached);
    EXPECT_NE(door->Hinge(), nullptr);
    // Restoring drops the old body while the panel hangs again at once; the extra frame shows that
    // the body it has now outlives that cleanup.
    Tick();
    EXPECT_NE(door->Body(), nullptr);
    EXPECT_TRUE(door->Body()->IsAlive());
}

// The counterpart of the zero case: a negative LooseForce does not hang the panel again, so no
// body may remain after the restore.
TEST_F(DetachableObjectTest, HandLoosenedPanelWithNegativeForceLosesItsBodyOnRestore) {
    auto* door = MakeCarWithDoor(-1);
    Start();
    door->SetAsLoose();
    ASSERT_NE(door->Body(), nullptr);
    door->RestoreObject();
    Tick();
    EXPECT_EQ(doorNode->GetComponent<engine::RigidBody>(), nullptr);
}

TEST_F(DetachableObjectTest, SpeedTearsOnlyInCarDirection) {
    struct Case {
        float speed;  // m/s along the car's forward axis (negative: reversing)
        float seconds;
        bool detached;
    };
    // Limit 20 m/s, held for 1 s: 25 m/s tears the door off after 1.2 s but not after 0.8 s, 15
    // m/s is too slow, and -25 m/s runs against carDirection.
    const Case cases[] = {{25, 1.2f, true}, {-25, 2.0f, false}, {15, 2.0f, false}, {25, 0.8f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s for " << c.seconds << " s");
        auto* door = MakeCarWithDoor(0);
        door->Joints[0].UseDetachSpeed = true;
        door->Joints[0].maxDetachSpeed = 20;
        door->Joints[0].DetachTime = 1;
        door->Joints[0].carDirection = 1;
        door->Joints[0].springForceMaxSpeed = 500;
        door->Joints[0].springTargetPositionMaxSpeed = -45;
        Start();
        float elapsed = 0;
        while (elapsed < c.seconds) {
            // Set again before each frame, so gravity, contacts and the swinging door cannot
            // change the speed being tested.
            body->SetVelocity({0, 0, c.speed});
            Tick();
            elapsed += 1.0f / 60.0f;
        }
        EXPECT_EQ(door->IsDetached, c.detached);
        // Only the 0.8 s case gets here: the timer has started but has not reached DetachTime.
        if (!door->IsDetached && c.speed > 0 && c.speed > 20) {
            EXPECT_GT(door->DetachTimer, 0);
        }
        if (!door->IsDetached && c.speed < 0) {
            EXPECT_EQ(door->DetachTimer, 0);
            EXPECT_EQ(door->Hinge()->Spring.TargetPosition, 0);  // reversing: the resting target
        }
        if (!door->IsDetached && c.speed == 15) {
            EXPECT_EQ(door->Hinge()->Spring.TargetPosition, -45);
            // The spring force grows with speed, 15 / 20 = 0.75 of 500 = 375, while the target
            // angle is already the full -45.
            EXPECT_NEAR(door->Hinge()->Spring.Spring, 500 * 0.75f, 1.0f);
        }
        engine::SceneNode::Destroy(root);
        if (door->IsDetached) engine::SceneNode::Destroy(doorNode);
        Tick();
    }
}

TEST_F(DetachableObjectTest, HangingPanelForwardsContactsAtMostEveryTenthSecond) {
    auto* door = MakeCarWithDoor(0);
    Start();
    int events = 0;
    damage->CollisionEvent.AddListener([&](const engine::Collision&) { ++events; });
    int vehicleEvents = 0;
    vehicle->CollisionAction += [&](game::VehicleController*, const engine::Collision&) { ++vehicleEvents; };
    auto hit = MakeCollision({-100, 0, 0}, {-10, 0, 0}, {{-1.1f, 0, 0.5f}}, {1, 0, 0});
    door->OnContactEnter(hit);
    // The second hit comes at the same moment as the first and is dropped, so both counters stay
    // at 1.
    door->OnContactEnter(hit);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(vehicleEvents, 1);
    EXPECT_FALSE(damage->DamageableMeshes.empty());
    RunFor(0.12);
    door->OnContactEnter(MakeCollision({-0.05f, 0, 0}, {-10, 0, 0}, {{-1.1f, 0, 0.5f}}));  // too soft
    // Counted although a soft contact came just before it, so a contact that is too soft does not
    // use up the interval.
    door->OnContactEnter(hit);
    EXPECT_EQ(events, 2);
    door->Detach();
    // Waits out the interval again, so that the silence that follows comes from the detachment and
    // not from the time limit.
    RunFor(0.12);
    door->OnContactEnter(hit);
    EXPECT_EQ(events, 2);
}

TEST_F(DetachableObjectTest, DentsLoosenPanelsThroughTheirCheckPoints) {
    auto* door = MakeCarWithDoor(20);
    // Each point lies 0.4 m along the door from its centre, about 0.403 m from the hit, inside the
    // 0.6 m radius.
    door->DamageCheckPoints = {{0, 0, -0.4f}, {0, 0, 0.4f}};
    Start();
    // A constant curve removes the falloff with distance, so both points take the same amount.
    damage->DamageDistanceCurve = engine::AnimationCurve::Constant(0, 1, 1);
    // A side hit at the door: both check points lie inside R = 0.6 m; each takes damage × k.
    game::DamageData d{{-1.1f, 0, 0.5f}, {10, 0, 0}, {1, 0, 0}, 1, 1};
    Vec3 t = glm::normalize(damage->CenterPoint() - d.DamagePoint);
    float perPoint = 10 * (glm::dot(Vec3(1, 0, 0), t) + 1) * 0.3f;
    // The formula gives at most 10 × 2 × 0.3 = 6, so with more than 5 per point one hit takes 10
    // to 12 of the 20 and two hits take more than 20. Only the fourth point crosses zero, so no
    // share of the second hit is lost.
    ASSERT_GT(perPoint, 5);
    damage->DoSetDamage(d);
    EXPECT_NEAR(door->LooseHealth, 20 - 2 * perPoint, 1e-3);
    EXPECT_FALSE(door->IsLoose);
    damage->DoSetDamage(d);
    EXPECT_TRUE(door->IsLoose);
    EXPECT_NEAR(door->LooseHealth, 20 - 4 * perPoint, 1e-3);
    damage->DoSetDamage(d);
    EXPECT_NEAR(door->LooseHealth, 20 - 4 * perPoint, 1e-3);  // a loose panel takes no more
}

}  // namespace
}  // namespace crashtest
