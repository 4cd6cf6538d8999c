/*
 * Gives a physics test its own world, plugged into the engine as a module, plus helpers to build
 * box scenes and advance them in fixed steps. A test adds a recorder to a node, steps, then reads
 * the lists its callbacks filled.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "support/EngineFixture.h"

namespace physicstest {

using namespace engine;

/// Counts and keeps the physics calls a node receives.
struct Recorder : Component {
    bool WantsFrameCalls() const override { return false; }
    // Nothing clears these lists, so sizes count calls since the recorder was added.
    std::vector<Collision> Enter, Stay, Exit;
    std::vector<std::string> TriggerEnter, TriggerStay, TriggerExit;
    std::vector<float> Broken;
    void OnContactEnter(const Collision& c) override { Enter.push_back(c); }
    void OnContactStay(const Collision& c) override { Stay.push_back(c); }
    void OnContactExit(const Collision& c) override { Exit.push_back(c); }
    // Keeps the other node's name, not the collider, so entries stay readable after that node is
    // destroyed.
    void OnTriggerEnter(Collider& c) override { TriggerEnter.push_back(c.Node()->Name); }
    void OnTriggerStay(Collider& c) override { TriggerStay.push_back(c.Node()->Name); }
    void OnTriggerExit(Collider& c) override { TriggerExit.push_back(c.Node()->Name); }
    void OnJointBroken(float f) override { Broken.push_back(f); }
};

class PhysicsFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        world = std::make_unique<PhysicsWorld>();
        engine->AddModule(world.get(), 100);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // Freed last: the engine holds a raw pointer from AddModule, which must stay valid
        // throughout the base teardown.
        world.reset();
    }
    /// n fixed steps of 0.02 s, one per frame.
    void Steps(int n) { Tick(n, 0.02f); }

    // Size is full edge lengths: height 1 centred at y = -0.5 puts the top at 0.
    SceneNode* Box(const std::string& name, const Vec3& pos, const Vec3& size, float mass = 0, SceneNode* parent = nullptr) {
        SceneNode* n = SceneNode::Create(name, parent);
        n->SetPosition(pos);
        n->AddComponent<BoxCollider>()->Size = size;
        // With mass 0 no body is added: the box is static, or becomes a shape of a parent's body.
        if (mass > 0) n->AddComponent<RigidBody>()->SetMass(mass);
        return n;
    }
    /// A static slab whose top is at y = top.
    SceneNode* Ground(float top = 0, float size = 200) { return Box("Ground", {0, top - 0.5f, 0}, {size, 1, size}); }

    std::unique_ptr<PhysicsWorld> world;
};

}  // namespace physicstest
