/*
 * Builds the car and the flat ground that the vehicle tests share, on top of the headless physics
 * fixture. SetUp makes neither, so a test can leave the car in the air or lay its own surface
 * before calling MakeCar. MakeCar assembles the whole car and fills car, driver and wheels,
 * through which the tests then steer, brake and inspect it. Those members are null until it has
 * run, and a second call overwrites them.
 */
#pragma once
#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/GroundDetection.h"
#include "game/vehicle/ICarControl.h"
#include "game/vehicle/Wheel.h"
#include "support/PhysicsFixture.h"

namespace vehicletest {

/// A scripted driver for tests.
struct TestDriver : engine::SceneScript, game::ICarControl {};

/// A headless engine with a physics world, a flat ground and helpers to build a car on it.
class CarFixture : public testsupport::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
    }
    void TearDown() override {
        PhysicsFixture::TearDown();
    }

    void MakeGround() {
        auto* ground = engine::SceneNode::Create("Ground");
        // The box is 1 m high, so centring it at -0.5 puts the driving surface at y = 0.
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->Size = {400, 1, 400};
    }

    /// A 1200 kg box car with four wheels (rear drive, front steer) standing at height y.
    game::CarController* MakeCar(float y = 0.8f, bool withDriver = true, bool withViews = false) {
        auto* root = engine::SceneNode::Create("Car");
        // The car stays off until every part and field is set. A wheel that finds no car above it
        // removes itself, so the parts must start up only once the tree is complete.
        root->SetActive(false);
        root->SetPosition({0, y, 0});
        auto* body = root->AddComponent<engine::RigidBody>();
        body->SetMass(1200);
        root->AddComponent<engine::BoxCollider>()->Size = {1.8f, 0.6f, 4.2f};
        if (withDriver) driver = root->AddComponent<TestDriver>();
        car = root->AddComponent<game::CarController>();
        const char* names[] = {"FL", "FR", "RL", "RR"};
        // The places follow the order of names: 0 and 1 are front left and right, 2 and 3 rear
        // left and right. Tests pick wheels by these indices.
        const engine::Vec3 places[] = {{-0.8f, -0.1f, 1.4f}, {0.8f, -0.1f, 1.4f}, {-0.8f, -0.1f, -1.4f}, {0.8f, -0.1f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            auto* node = engine::SceneNode::Create(names[i], root);
            node->SetLocalPosition(places[i]);
            node->AddComponent<engine::PhysicsWheel>();
            auto* wheel = node->AddComponent<game::Wheel>();
            bool front = i < 2;
            wheel->SteerPercent = front ? 1.0f : 0.0f;
            wheel->DriveWheel = !front;
            // Only the rear wheels answer to the hand brake; the brake test relies on wheels[0]
            // ignoring it.
            wheel->HandBrakeWheel = !front;
            wheel->MaxBrakeTorque = 1500;
            if (withViews) {
                // Visual wheel with a loose-wheel shape that stays off while mounted.
                auto* view = engine::SceneNode::Create("View", node);
                auto* rim = engine::SceneNode::Create("Rim", view);
                rim->AddComponent<engine::SphereCollider>()->SetEnabled(false);
                wheel->WheelView.Reset(view);
            }
            wheels[i] = wheel;
            // The car's own list has the same order as the wheels array.
            car->Wheels.emplace_back(wheel);
        }
        root->SetActive(true);
        return car;
    }

    game::CarController* car = nullptr;
    TestDriver* driver = nullptr;
    // Plain pointers to components on the car's nodes; the fixture does not delete them itself.
    game::Wheel* wheels[4] = {};
};

}  // namespace vehicletest
