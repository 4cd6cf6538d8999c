#pragma once
#include <memory>
#include <vector>

#include "CrashCar.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderModule.h"
#include "game/damage/CrashTypes.h"
#include "game/parts/MoveableDO.h"
#include "game/damage/VehicleDamageController.h"
#include "support/PhysicsFixture.h"

namespace crashtest {

/// A part that records every SetDamage it receives.
struct RecordingPart : game::DamageableObject {
    std::vector<float> Received;
    void SetDamage(float damage) override {
        Received.push_back(damage);
        DamageableObject::SetDamage(damage);
    }
};

/// A headless engine with physics (no gravity unless asked) and the null renderer.
class CrashFixture : public testsupport::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        game::RegisterCrashTypes();
        world->SetGravity(engine::Vec3(0));
        render = std::make_unique<engine::RenderModule>(nullptr);
        engine->AddModule(render.get(), 200);
    }
    void TearDown() override {
        PhysicsFixture::TearDown();
        render.reset();
    }

    /// A 1000 kg kinematic root with a damage controller and one 2 × 1 × 4 m body mesh.
    /// Call Start() after adding parts.
    engine::SceneNode* MakeRoot(int divisions = 8) {
        root = engine::SceneNode::Create("Car");
        root->SetActive(false);
        body = root->AddComponent<engine::RigidBody>();
        body->SetMass(1000);
        body->SetIsKinematic(true);
        damage = root->AddComponent<game::VehicleDamageController>();
        damage->UseNoise = false;
        damage->DamageDistanceCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
        bodyNode = AddMeshNode(root, "Body", engine::Vec3(0), MakeBoxMesh({2, 1, 4}, divisions), true, true);
        return root;
    }
    void Start() {
        root->SetActive(true);
        Tick();
    }

    /// A collision record seen by the car: one contact per point, all with the same normal.
    static engine::Collision MakeCollision(const engine::Vec3& impulse, const engine::Vec3& relVelocity,
                                           std::vector<engine::Vec3> points, const engine::Vec3& normal = {0, 0, -1},
                                           engine::RigidBody* other = nullptr) {
        engine::Collision c;
        c.Impulse = impulse;
        c.RelativeVelocity = relVelocity;
        c.Body = other;
        for (auto& p : points) {
            engine::ContactPoint cp;
            cp.Point = p;
            cp.Normal = normal;
            c.Contacts.push_back(cp);
        }
        return c;
    }
    /// Impulse (N·s) whose per-step force is `force` N.
    static float ImpulseFor(float force) { return force * engine::Time::FixedDeltaTime(); }

    std::unique_ptr<engine::RenderModule> render;
    engine::SceneNode* root = nullptr;
    engine::SceneNode* bodyNode = nullptr;
    engine::RigidBody* body = nullptr;
    game::VehicleDamageController* damage = nullptr;
};

}  // namespace crashtest
