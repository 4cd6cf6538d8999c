#pragma once
#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneNode.h"
#include "game/cameras/CameraController.h"
#include "game/vehicle/CarController.h"
#include "game/player/CarControllerInput.h"
#include "game/vehicle/Wheel.h"
#include "support/PhysicsFixture.h"

namespace cameratest {

/// A car whose motion values the test writes; the body floats (no gravity) at the velocity set.
/// With Pin set it is held at its pose every step, so its real wheels keep touching the ground.
struct TestCar : game::CarController {
    float Speed = 0;
    float Angle = 0;
    bool Grounded = true;
    engine::Vec3 Velocity{0};
    bool Pin = false;
    engine::Vec3 PinPosition{0};
    engine::Quat PinRotation{1, 0, 0, 0};

    void OnPhysicsStep() override {
        if (Pin) Node()->SetPositionAndRotation(PinPosition, PinRotation);
        if (RB()) {
            RB()->SetVelocity(Pin ? engine::Vec3(0) : Velocity);
            RB()->SetAngularVelocity(engine::Vec3(0));
        }
        CurrentSpeed = Speed;
        VelocityAngle = Angle;
        VehicleIsGrounded = Grounded;
    }
};

/// A headless engine with physics and a camera rig: root (CameraController) → H → V → P → camera.
class CameraFixture : public testsupport::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
    }
    void TearDown() override {
        PhysicsFixture::TearDown();
    }

    /// A chase preset placed at `local` for every car size, following the car.
    static game::CameraPreset Chase(engine::Vec3 local, bool rotate = true) {
        game::CameraPreset p;
        p.EnableRotation = rotate;
        p.EnableShake = false;
        p.GetMinLocalPosition = p.GetMaxLocalPosition = local;
        return p;
    }
    static game::CameraPreset Cockpit() {
        game::CameraPreset p;
        p.IsFirstPerson = true;
        p.EnableRotation = true;
        p.EnableShake = false;
        return p;
    }

    /// Builds the rig (inactive until `presets` are in), with a tagged camera unless withCamera is false.
    game::CameraController* MakeRig(std::vector<game::CameraPreset> presets, bool withCamera = true) {
        auto* root = engine::SceneNode::Create("CameraRig");
        root->SetActive(false);
        auto* h = engine::SceneNode::Create("HorizontalRotation", root);
        auto* v = engine::SceneNode::Create("VerticalRotation", h);
        auto* p = engine::SceneNode::Create("CameraParent", v);
        cam = root->AddComponent<game::CameraController>();
        cam->HorizontalRotation.Reset(h);
        cam->VerticalRotation.Reset(v);
        cam->CameraParentNode.Reset(p);
        cam->CameraPresets = std::move(presets);
        if (withCamera) {
            auto* camNode = engine::SceneNode::Create("Main Camera", p);
            camNode->Tag = "MainCamera";
            camera = camNode->AddComponent<engine::Camera>();
        }
        root->SetActive(true);
        return cam;
    }

    /// A floating 1200 kg box car at the origin facing +Z, with no wheels unless withWheels.
    TestCar* MakeCar(bool withWheels = false, engine::Vec3 position = {0, 0, 0},
                     engine::Quat rotation = {1, 0, 0, 0}) {
        auto* root = engine::SceneNode::Create("Car");
        root->SetActive(false);
        root->SetPositionAndRotation(position, rotation);
        auto* body = root->AddComponent<engine::RigidBody>();
        body->SetMass(1200);
        body->SetUseGravity(false);
        root->AddComponent<engine::BoxCollider>()->Size = {1.8f, 0.6f, 4.2f};
        car = root->AddComponent<TestCar>();
        car->PinPosition = position;
        car->PinRotation = rotation;
        if (withWheels) {
            const engine::Vec3 places[] = {{-0.8f, -0.1f, 1.4f}, {0.8f, -0.1f, 1.4f}, {-0.8f, -0.1f, -1.4f}, {0.8f, -0.1f, -1.4f}};
            for (const auto& place : places) {
                auto* node = engine::SceneNode::Create("Wheel", root);
                node->SetLocalPosition(place);
                node->AddComponent<engine::PhysicsWheel>();
                car->Wheels.emplace_back(node->AddComponent<game::Wheel>());
            }
        }
        root->SetActive(true);
        return car;
    }

    /// A static box (no rigid body) centred at `center`.
    engine::SceneNode* MakeBox(engine::Vec3 center, engine::Vec3 size, engine::Quat rotation = {1, 0, 0, 0}) {
        auto* node = engine::SceneNode::Create("Box");
        node->SetPositionAndRotation(center, rotation);
        node->AddComponent<engine::BoxCollider>()->Size = size;
        return node;
    }

    /// Yaw of a node's local rotation, degrees in (-180, 180].
    static float LocalYaw(const engine::SceneNode* node) {
        engine::Vec3 f = node->LocalRotation() * engine::math::Forward;
        return engine::math::SignedAngle(engine::math::Forward, engine::math::Flatten(f), engine::math::Up);
    }

    game::CameraController* cam = nullptr;
    engine::Camera* camera = nullptr;
    TestCar* car = nullptr;
};

}  // namespace cameratest
