#pragma once
#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

namespace testsupport {

/// A fresh headless engine with a physics world stepping in its frame (tests that include this link
/// engine_physics themselves).
class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        world = std::make_unique<engine::PhysicsWorld>();
        engine->AddModule(world.get(), 100);
    }
    void TearDown() override {
        EngineFixture::TearDown();  // the scene's bodies leave the world before it goes
        world.reset();
    }
    std::unique_ptr<engine::PhysicsWorld> world;
};

}  // namespace testsupport
