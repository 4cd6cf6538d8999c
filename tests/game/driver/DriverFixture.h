/*
 * Builds the scene for the driver tests: ground, a car with a seated ragdoll, the player, the kick
 * bar and the driver script. BuildScene runs the steps in the order they need, since the player
 * and the driver's seat refer to the car made before them. Tests then use the stored pointers and
 * run frames, aiming through the fly input. The pointers to scene objects own nothing and stay
 * null until the matching step has run.
 */
#pragma once
#include <memory>

#include "content/driver/DriverCharacter.h"
#include "engine/anim/OrbitCamera.h"
#include "engine/anim/RagdollAnimator.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWheel.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/hazards/RespawnManager.h"
#include "game/driver/FlyInput.h"
#include "game/driver/RagdollDriver.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Wheel.h"
#include "engine/data/AssetDatabase.h"
#include "support/PhysicsFixture.h"
#include "support/TestPaths.h"

namespace drivertest {

/// A flat ground, a box car with wheels and a seated ragdoll driver, the player object, the kick
/// bar and the driver script with its orbit camera.
class DriverFixture : public testsupport::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        engine::AssetDatabase::SetRoot(testsupport::AssetsDir());  // the game's layer names
        input = std::make_unique<engine::InputModule>(false);
        // The engine gets a bare pointer; the fixture keeps ownership of the module.
        engine->AddModule(input.get(), -100);
    }
    void TearDown() override {
        // The base goes first, because the engine still holds the input module's pointer until it
        // has shut down.
        PhysicsFixture::TearDown();
        input.reset();
    }

    void MakeGround(int layer = 0) {
        auto* ground = engine::SceneNode::Create("Ground");
        ground->Layer = layer;
        // The box is 1 m thick and centred at -0.5, so its top surface lies at y = 0.
        ground->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->Size = {2000, 1, 2000};
    }

    game::CarController* MakeCar() {
        auto* root = engine::SceneNode::Create("Car");
        // The car stays inactive until the wheels, seat and driver exist, so its scripts start
        // with a complete car.
        root->SetActive(false);
        root->Layer = 8;  // "Zorv"
        root->SetPosition({0, 0.8f, 0});
        root->AddComponent<engine::RigidBody>()->SetMass(1200);
        root->AddComponent<engine::BoxCollider>()->Size = {1.8f, 0.6f, 4.2f};
        car = root->AddComponent<game::CarController>();
        // The order matters: the loop takes the first two places as the steered front wheels and
        // the last two as the driven rear wheels.
        const engine::Vec3 places[] = {{-0.8f, -0.1f, 1.4f}, {0.8f, -0.1f, 1.4f}, {-0.8f, -0.1f, -1.4f}, {0.8f, -0.1f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            auto* node = engine::SceneNode::Create("Wheel", root);
            node->SetLocalPosition(places[i]);
            node->AddComponent<engine::PhysicsWheel>();
            auto* wheel = node->AddComponent<game::Wheel>();
            wheel->SteerPercent = i < 2 ? 1.0f : 0.0f;
            wheel->DriveWheel = i >= 2;
            car->Wheels.emplace_back(wheel);
        }
        seat = engine::SceneNode::Create("Driver Transform", root);
        seat->SetLocalPosition({-0.4f, 0.1f, 0});
        auto* launch = engine::SceneNode::Create("Driver Ragdoll Transform", root);
        // Above and ahead of the car's origin; with the car at y = 0.8 this is 2.7 m above the
        // ground.
        launch->SetLocalPosition({0, 1.9f, 1.2f});
        // Needs both car and seat to be set already, as it searches the car for an old driver and
        // builds the new one under the seat.
        SeatNewDriver("DriverMan");
        root->SetActive(true);
        return car;
    }

    /// Builds a driver skin and seats it, replacing one that is still in the car.
    engine::SceneNode* SeatNewDriver(const std::string& skin) {
        // Inactive nodes are searched too; otherwise a driver under an inactive car would be
        // missed and two would share the seat. On the first call there is nothing to remove.
        for (auto* old : car->Node()->GetComponentsInChildren<engine::RagdollAnimator>(true))
            engine::SceneNode::Destroy(old->Node());
        engine::SceneNode* d = content::DriverCharacter::Build(content::FindDriverSkin(skin), seat);
        d->SetLocalPosition({0, 0, 0});
        // The quaternion takes w first, so this is no rotation: the driver sits exactly as the
        // seat does.
        d->SetLocalRotation(engine::Quat(1, 0, 0, 0));
        return d;
    }

    // Requires MakeCar first, since the player is linked to the car here.
    void MakePlayerAndDriver() {
        auto* playerNode = engine::SceneNode::Create("Player");
        auto* controls = engine::SceneNode::Create("Driving Controls", playerNode);
        drivingControls = controls->AddComponent<engine::CanvasGroup>();
        player = playerNode->AddComponent<game::PlayerController>();
        player->Car.Reset(car);

        auto* hud = engine::SceneNode::Create("Kick Hud");
        hud->AddComponent<engine::Canvas>();
        auto* barCanvas = engine::SceneNode::Create("Kick Bar", hud);
        barCanvas->AddComponent<engine::Canvas>();
        kickBarGroup = barCanvas->AddComponent<engine::CanvasGroup>();
        auto* fillNode = engine::SceneNode::Create("Fill", barCanvas);
        fillImage = fillNode->AddComponent<engine::Image>();
        fillImage->Type = engine::Image::Kind::Filled;
        auto* flyControls = engine::SceneNode::Create("Fly Controls", hud);
        flyGroup = flyControls->AddComponent<engine::CanvasGroup>();

        auto* flyNode = engine::SceneNode::Create("Fly Input");
        // Inactive while its references are filled in, so the bar and canvases are known when the
        // script comes up; the driver node below is handled the same way.
        flyNode->SetActive(false);
        fly = flyNode->AddComponent<game::FlyInput>();
        fly->BarFillImage.Reset(fillImage);
        fly->KickBarCanvas.Reset(kickBarGroup);
        fly->FlyControlsCanvas.Reset(flyGroup);
        flyNode->SetActive(true);

        auto* orbitNode = engine::SceneNode::Create("Orbit Camera");
        orbit = orbitNode->AddComponent<engine::OrbitCamera>();
        // The camera starts switched off, and the driver receives only a reference to it.
        orbitNode->SetActive(false);

        auto* driverNode = engine::SceneNode::Create("Ragdoll Driver");
        driverNode->SetActive(false);
        driver = driverNode->AddComponent<game::RagdollDriver>();
        driver->OrbitCamera.Reset(orbit);
        driverNode->SetActive(true);
    }

    /// Ground, car, player, kick bar and driver, settled for 0.6 s.
    void BuildScene() {
        MakeGround();
        MakeCar();
        MakePlayerAndDriver();
        RunFor(0.6);
    }

    // Looks only below the car, so a test that follows a thrown driver should fetch this pointer
    // while he is still seated.
    engine::RagdollAnimator* Ragdoll() const { return car->Node()->GetComponentInChildren<engine::RagdollAnimator>(true); }

    /// Holds the kick button until the bar reaches at least `fill`, then releases it.
    void AimAndRelease(float fill) {
        fly->MarkKickPressed(true);
        // The fill counts only once the bar is enabled, because a leftover value from an earlier
        // aim could end the loop too soon. After 2000 frames it gives up without an error and
        // releases anyway, so callers should check the result.
        for (int i = 0; i < 2000 && !(fly->Enabled() && fly->Fill() >= fill); ++i) Tick();
        fly->MarkKickPressed(false);
        // One frame so that the release is noticed before the caller goes on.
        Tick();
    }

    /// Horizontal momentum of all the ragdoll's bodies, kg·m/s.
    engine::Vec3 RagdollMomentum(engine::RagdollAnimator* r) const {
        engine::Vec3 p(0);
        // Adds whole vectors, vertical part included; a caller that compares only horizontal
        // motion has to leave out y itself.
        for (auto* b : r->Limbs()) p += b->Velocity() * b->Mass();
        return p;
    }

    std::unique_ptr<engine::InputModule> input;
    game::CarController* car = nullptr;
    engine::SceneNode* seat = nullptr;
    game::PlayerController* player = nullptr;
    engine::CanvasGroup* drivingControls = nullptr;
    engine::CanvasGroup* kickBarGroup = nullptr;
    engine::CanvasGroup* flyGroup = nullptr;
    engine::Image* fillImage = nullptr;
    game::FlyInput* fly = nullptr;
    engine::OrbitCamera* orbit = nullptr;
    game::RagdollDriver* driver = nullptr;
};

}  // namespace drivertest
