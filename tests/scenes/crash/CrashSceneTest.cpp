// A whole car driven into a wall, restored, and driven fast enough to tear off a door.
#include <gtest/gtest.h>

#include "game/damage/CrashFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/render/Light.h"
#include "game/damage/CarLighting.h"
#include "game/damage/DamageReport.h"
#include "game/damage/DetachableObject.h"
#include "game/damage/LightObject.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"

namespace crashtest {
namespace {

using engine::Vec3;

/// Holds the car at a forward speed until it hits something.
struct Cruise : engine::SceneScript {
    float Speed = 20;
    bool Hit = false;
    void OnPhysicsStep() override {
        // From the first hit on, the script writes no more velocity, so impact and settling belong
        // to the physics alone; otherwise it would press the car into the wall at full speed on
        // every step.
        if (Hit) return;
        auto* rb = Node()->GetComponent<engine::RigidBody>();
        Vec3 v = rb->Velocity();
        Vec3 forward = Node()->Forward() * Speed;
        // Only the horizontal speed is forced. The vertical part is passed through, so gravity and
        // the wheels still decide how the car drops and settles.
        rb->SetVelocity({forward.x, v.y, forward.z});
    }
};

// Fixture that builds a complete car above flat ground. BuildCar must come first, because Crash
// and the tests use the pointers it fills in.
class CrashSceneTest : public CrashFixture {
protected:
    void SetUp() override {
        CrashFixture::SetUp();
        world->SetGravity({0, -9.81f, 0});
        auto* ground = engine::SceneNode::Create("Ground");
        // The box is 1 m high and centred at -0.5, which puts its top surface at y = 0.
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->Size = {400, 1, 400};
    }

    game::DamageableObject* AddPart(const char* name, const Vec3& at, float health = 100) {
        auto* n = engine::SceneNode::Create(name, root);
        n->SetLocalPosition(at);
        auto* p = n->AddComponent<game::DamageableObject>();
        p->Health = health;
        return p;
    }

    // The lens centre at z 2.12 lies just beyond the body's front face at 2.1 (half of 4.2), so
    // the lamps meet the wall first. The beam hangs on a child node, which lets the lamp switch it
    // off while the lens stays visible.
    game::LightObject* AddHeadlight(const char* name, float x) {
        auto* n = AddMeshNode(root, name, {x, 0.1f, 2.12f}, MakeBoxMesh({0.3f, 0.15f, 0.05f}, 2));
        n->GetComponent<engine::MeshRenderer>()->SetSharedMaterials({std::make_shared<engine::Material>("Lens")});
        auto* light = engine::SceneNode::Create("Beam", n)->AddComponent<engine::Light>();
        auto* lamp = n->AddComponent<game::LightObject>();
        lamp->Health = 4;
        lamp->BrokenGlassMaterial = std::make_shared<engine::Material>("Cracked");
        lamp->OnLightMaterial = std::make_shared<engine::Material>("Lit");
        lamp->LightGO.Reset(light);
        return lamp;
    }

    /// A 1200 kg car: dentable 1.8 × 0.6 × 4.2 m body (about 5 000 vertices, hull shape), four
    /// wheels, front parts, two headlights, lighting and a left door.
    void BuildCar(bool tearingDoor = false) {
        root = engine::SceneNode::Create("Car");
        // The root stays inactive until all parts, wheels and joints are attached and configured;
        // the SetActive(true) at the end brings the car up as a whole.
        root->SetActive(false);
        root->SetPosition({0, 0.8f, 0});
        body = root->AddComponent<engine::RigidBody>();
        body->SetMass(1200);
        body->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
        damage = root->AddComponent<game::VehicleDamageController>();
        damage->DamageDistanceCurve = engine::AnimationCurve({{0, 1, 0, 0}, {1, 0, -2, 0}});
        car = root->AddComponent<game::CarController>();
        root->AddComponent<game::CarLighting>();
        cruise = root->AddComponent<Cruise>();
        bodyNode = AddMeshNode(root, "Body", Vec3(0), MakeBoxMesh({1.8f, 0.6f, 4.2f}, 28), true, true);
        const char* names[] = {"FL", "FR", "RL", "RR"};
        const Vec3 places[] = {{-0.8f, -0.1f, 1.4f}, {0.8f, -0.1f, 1.4f}, {-0.8f, -0.1f, -1.4f}, {0.8f, -0.1f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            auto* node = engine::SceneNode::Create(names[i], root);
            node->SetLocalPosition(places[i]);
            node->AddComponent<engine::PhysicsWheel>();
            auto* wheel = node->AddComponent<game::Wheel>();
            // Names and places share one index order, front pair first: 0 and 1 steer, 2 and 3
            // drive.
            wheel->SteerPercent = i < 2 ? 1.0f : 0.0f;
            wheel->DriveWheel = i >= 2;
            wheel->MaxBrakeTorque = 1500;
            car->Wheels.emplace_back(wheel);
        }
        engineBlock = AddPart("Engine", {0, 0, 1.6f});
        bumper = AddPart("Bumper", {0, -0.1f, 2.05f});
        trunk = AddPart("Trunk", {0, 0, -1.9f});
        lamps[0] = AddHeadlight("HeadL", -0.6f);
        lamps[1] = AddHeadlight("HeadR", 0.6f);

        // The door is 0.06 m thick, so at x = -0.93 its inner face sits at -0.90, flush with the
        // side of the 1.8 m wide body.
        doorNode = AddMeshNode(root, "DoorL", {-0.93f, 0, 0.3f}, MakeBoxMesh({0.06f, 0.5f, 1.0f}, 6));
        doorNode->AddComponent<engine::BoxCollider>()->Size = {0.06f, 0.5f, 1.0f};
        door = doorNode->AddComponent<game::DetachableObject>();
        door->Mass = 15;
        // With a threshold of 0 the door comes loose without any crash, which the driving test
        // relies on. BreakForce is set so high that speed, not force, is what takes the door off
        // there.
        door->LooseForce = tearingDoor ? 0.0f : 1000.0f;
        door->BreakForce = 1e7f;
        game::PartJoint j;
        // The door is 1 m long, so local z 0.5 is its front edge, at z 0.8 on the car. It turns
        // about the vertical axis there.
        j.hingeAnchor = {0, 0, 0.5f};
        j.hingeAxis = {0, 1, 0};
        j.useLimits = true;
        j.minLimit = 0;  // swings outward, away from the body
        j.maxLimit = 70;
        j.UseDetachSpeed = true;
        // Together with DetachTime this sets the timing of the driving test: 20 is above the limit
        // of 15, the door still hangs at 0.3 s, and it has to be gone by 1.3 s.
        j.maxDetachSpeed = 15;
        j.DetachTime = 0.5f;
        j.carDirection = 1;
        j.springForce = 50;
        j.springForceMaxSpeed = 200;
        j.springTargetPositionMaxSpeed = 60;
        door->Joints.push_back(j);
        root->SetActive(true);
    }

    // The z given is the wall's centre. The wall is 2 m deep, so the face the car meets is at z -
    // 1.
    void AddWall(float z) {
        auto* wall = engine::SceneNode::Create("Wall");
        wall->SetPosition({0, 1, z});
        wall->AddComponent<engine::BoxCollider>()->Size = {20, 2, 2};
    }

    /// Drives into the wall 8 m ahead and lets the car settle.
    void Crash() {
        // The near face is at 10.2 and the car's nose at 2.1, which leaves 8.1 m, or about 0.4 s
        // at 20 m/s.
        AddWall(11.2f);
        damage->CollisionEvent.AddListener([this](const engine::Collision&) { cruise->Hit = true; });
        RunFor(0.2);
        // Read after 0.2 s, when the car has covered about 4 of the 8 m, so this is the speed of
        // approach and not one already cut by the wall.
        impactSpeed = car->CurrentSpeed;
        RunFor(1.8);
        ASSERT_TRUE(cruise->Hit);
    }

    game::CarController* car = nullptr;
    Cruise* cruise = nullptr;
    game::DamageableObject *engineBlock = nullptr, *bumper = nullptr, *trunk = nullptr;
    game::LightObject* lamps[2] = {};
    engine::SceneNode* doorNode = nullptr;
    game::DetachableObject* door = nullptr;
    float impactSpeed = 0;
};

TEST_F(CrashSceneTest, WallAtTwentyMetresPerSecondDentsTheFront) {
    BuildCar();
    Crash();
    EXPECT_NEAR(impactSpeed, 20, 0.5);
    auto report = game::DamageReport(*root);
    EXPECT_GT(report.maxDent, 0.03f);
    EXPECT_EQ(report.brokenLamps, 2);

    // Where the body moved: the displacement-weighted centre of the dent sits at the front.
    auto& mesh = damage->DamageableMeshes.at(0);
    // The measurements below are meant for the body, so it has to be the first registered mesh.
    ASSERT_EQ(mesh.Node.Get(), bodyNode);
    Vec3 centre(0);
    float total = 0, rearMax = 0;
    for (size_t i = 0; i < mesh.Verts.size(); ++i) {
        float d = glm::length(mesh.Verts[i] - mesh.InitialVerts[i]);
        centre += mesh.InitialVerts[i] * d;
        total += d;
        // Vertices are sorted by their undented position; those more than 1 m behind the centre
        // must not have moved at all.
        if (mesh.InitialVerts[i].z < -1.0f) rearMax = std::max(rearMax, d);
    }
    ASSERT_GT(total, 0);
    centre /= total;
    EXPECT_GT(centre.z, 1.2f);
    EXPECT_EQ(rearMax, 0);
    EXPECT_EQ(mesh.Mesh->Vertices, mesh.Verts);  // uploaded
    // The collision hull followed the dents.
    ASSERT_TRUE(mesh.Hull);
    // Smallest z among the hull points beyond 1.5. The huge start value makes the check below fail
    // if no such point exists.
    float hullFront = 1e9f;
    for (auto& p : mesh.Hull->Points())
        if (p.z > 1.5f) hullFront = std::min(hullFront, p.z);
    EXPECT_LT(hullFront, 2.1f - 0.01f);
    // HullIndices maps each hull point to its body vertex, and the two must be exactly equal, not
    // merely close.
    for (size_t i = 0; i < mesh.HullIndices.size(); ++i) EXPECT_EQ(mesh.Hull->Points()[i], mesh.Verts[mesh.HullIndices[i]]);

    EXPECT_LT(engineBlock->Health, 100);
    // Damage falls off with distance from the wall: the bumper at z 2.05 loses more than the
    // engine at 1.6, and the trunk at -1.9 loses nothing.
    EXPECT_LT(bumper->Health, engineBlock->Health);
    EXPECT_EQ(trunk->Health, 100);
    EXPECT_TRUE(lamps[0]->IsDead());
    EXPECT_FALSE(lamps[0]->LightGO->Node()->ActiveSelf());
}

TEST_F(CrashSceneTest, RestoreBringsBackEveryVertexAndPart) {
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "immediate");
        BuildCar();
        Crash();
        ASSERT_GT(game::DamageReport(*root).maxDent, 0.03f);
        damage->SmoothMeshRestore = smooth;
        // Taken before the restore, as the reference for the lift.
        float y = root->Position().y;
        car->RestoreVehicle();
        if (smooth) {
            // This looks into the middle of the blend, where the body is kinematic and held 1 m
            // up. The further 1.2 s let the blend finish before the shared checks.
            RunFor(0.3);
            EXPECT_TRUE(body->IsKinematic());
            EXPECT_NEAR(root->Position().y, y + 1, 0.02);  // lifted while it blends
            RunFor(1.2);
        } else {
            Tick(3);
            // The bound is 0.8 rather than 1 because the car is no longer held and may already be
            // dropping.
            EXPECT_GT(root->Position().y, y + 0.8f);  // lifted
        }
        EXPECT_FALSE(damage->IsRestoring());
        for (auto& e : damage->DamageableMeshes) {
            // Exact equality is intended: a restore that only comes close would leave a small dent
            // behind after each use.
            EXPECT_EQ(e.Verts, e.InitialVerts) << e.Node->Name;
            EXPECT_EQ(e.Mesh->Vertices, e.InitialVerts) << e.Node->Name;
        }
        // Compared with each part's own starting health, since lamps begin at 4 and the other
        // parts at 100.
        for (auto& d : damage->DamageableObjects) EXPECT_EQ(d.Object->Health, d.Object->InitHealth) << d.Object->Node()->Name;
        auto report = game::DamageReport(*root);
        EXPECT_EQ(report.maxDent, 0);
        EXPECT_EQ(report.brokenLamps, 0);
        EXPECT_EQ(body->Mass(), 1200);
        EXPECT_FALSE(body->IsKinematic());
        // Both passes build their car at the same spot, so the first one has to be gone before the
        // second is made.
        engine::SceneNode::Destroy(root);
        Tick();
    }
}

TEST_F(CrashSceneTest, FastDrivingTearsOffAHangingDoor) {
    BuildCar(true);
    cruise->Speed = 20;
    RunFor(0.3);
    ASSERT_TRUE(door->IsLoose);
    ASSERT_FALSE(door->IsDetached);
    RunFor(1.0);
    EXPECT_TRUE(door->IsDetached);
    // A detached door leaves the car's hierarchy, so from here on its position no longer follows
    // the car.
    EXPECT_EQ(doorNode->Parent(), nullptr);
    RunFor(1.5);
    // It fell and stayed behind.
    EXPECT_LT(doorNode->Position().y, 0.6f);
    // There is no wall here and Hit stays false, so the car drives on for roughly 30 m in these
    // 1.5 s; 3 m is a modest bound.
    EXPECT_GT(glm::length(doorNode->Position() - root->Position()), 3.0f);
    EXPECT_EQ(game::DamageReport(*root).detachedPanels, 1);
}

}  // namespace
}  // namespace crashtest
