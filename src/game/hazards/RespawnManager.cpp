/*
 * Brings the player's car and driver back behind the loading screen. A request passes the
 * cool-down and the running-respawn check in RespawnCar, and RespawnBody does the work a second
 * later. There the car is moved and stopped first, then cameras and driver are restored, then the
 * vehicle, its health and the jump modes. The screen comes down and new requests are accepted only
 * after the ad layer has answered and two more seconds have passed.
 */
#include "game/hazards/RespawnManager.h"

#include <limits>

#include "engine/anim/OrbitCamera.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "game/effects/CarSFX.h"
#include "game/cameras/CameraController.h"
#include "game/cameras/ShredderCamera.h"
#include "game/driver/SeatDriver.h"
#include "game/frame/Extensions.h"
#include "game/main/GameServices.h"
#include "game/modes/BarrelJumpManager.h"
#include "game/modes/HighJumpManager.h"
#include "game/modes/RecordUIManager.h"
#include "game/modes/SkiJumpManager.h"
#include "game/modes/StuntPopup.h"
#include "game/frame/LoadingScreen.h"
#include "game/hazards/VehicleHealth.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {
// Searches the player's children in order and takes the first CanvasGroup found; null without a
// player.
engine::CanvasGroup* PlayerDrivingControls() {
    auto* player = PlayerController::Instance();
    if (!player) return nullptr;
    for (engine::SceneNode* child : player->Node()->Children())
        if (auto* group = child->GetComponentInChildren<engine::CanvasGroup>(true)) return group;
    return nullptr;
}
}  // namespace

void RespawnManager::SetActiveCar(CarController* car) { _activeCar.Reset(car); }

// Fills in the car only when none is set, so a car given to SetActiveCar is not replaced while it
// exists.
void RespawnManager::TakePlayerCar() {
    if (_activeCar) return;
    if (auto* player = PlayerController::Instance()) _activeCar = player->Car;
}

void RespawnManager::OnStart() {
    // RespawnCar takes the car itself as well, so a request before this timer fires still finds
    // it.
    Extensions::Timer(this, [this] { TakePlayerCar(); }, 0.5f);
}

void RespawnManager::OnFrame() {
    if (engine::Input::GetKeyDown(engine::Key::R)) RespawnCar(true);
}

engine::SceneNode* RespawnManager::FindClosest(const engine::SceneNode* node) const {
    if (!node) return nullptr;
    engine::SceneNode* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (auto& p : RespawnPoints) {
        if (!p) continue;
        // The strict comparison lets the earlier point win a tie: distances 12, 7 and 7 pick the
        // second. Null means no usable point.
        float d = glm::distance(p->Position(), node->Position());
        if (d < bestDistance) {
            bestDistance = d;
            best = p.Get();
        }
    }
    return best;
}

void RespawnManager::RespawnCar(bool checkForTime) {
    TakePlayerCar();
    const double now = engine::Time::RealtimeSinceStartup();
    // _lastRespawnTime is the end of the cool-down, not the respawn itself: a car put back at 100
    // s with a cool-down of 5 s stores 105, so R at 103 is refused and at 105 accepted. Zero means
    // no respawn has happened yet.
    if (checkForTime && _lastRespawnTime != 0 && now < _lastRespawnTime) {
        // A car a hazard has stopped may always come back.
        if (!_activeCar || !_activeCar->BlockControl) return;
    }
    LoadingScreen* loading = LoadingScreen::Instance();
    // Holds even for callers that skip the cool-down, so key, button and hazards cannot start two
    // respawns at once.
    if (_respawning || (loading && loading->IsEnabled())) return;
    _respawning = true;
    if (loading) loading->EnableLoadingScreen(true, false);
    // The second gives the loading screen time to cover the view before the car jumps.
    Extensions::Timer(this, [this] { RespawnBody(); }, 1.0f);
}

void RespawnManager::RespawnBody() {
    CarController* car = _activeCar.Get();
    if (car) {
        engine::SceneNode* node = car->Node();
        // The car is inactive while it is moved and is switched on again only at its new place.
        // Without a respawn point it keeps its position but is still stopped and repaired.
        node->SetActive(false);
        if (engine::SceneNode* p = FindClosest(node)) {
            node->SetRotation(p->Rotation());
            // Lifted 3 units above the point, so the car drops onto the ground: a point at (10, 0,
            // 5) puts it at (10, 3, 5).
            node->SetPosition(p->Position() + engine::Vec3(0, 3, 0));
        }
        node->SetActive(true);
        // The car comes back at rest and under the player's control again.
        if (engine::RigidBody* rb = car->RB()) {
            rb->SetVelocity(engine::Vec3(0));
            rb->SetAngularVelocity(engine::Vec3(0));
        }
        // Lifting the block also makes a pending OutOfBounds timer stand down.
        car->BlockControl = false;
    }
    if (engine::Engine* e = engine::Engine::Instance())
        for (ShredderCamera* sc : e->FindObjectsOfType<ShredderCamera>(true)) sc->CustomDisable();

    IRespawnDriver* driver = GameServices::Get().Driver;
    CameraController* camera = CameraController::Instance();
    if (driver) {
        if (engine::OrbitCamera* orbit = driver->DriverOrbitCam()) {
            // The node goes off but the component is left enabled, so the orbit view works again
            // once its node is switched on.
            orbit->Node()->SetActive(false);
            orbit->SetEnabled(true);
        }
    }
    // Undoes both ways of stopping the view: a node switched off and a disabled component, as
    // OutOfBounds leaves it.
    if (camera) {
        camera->Node()->SetActive(true);
        camera->SetEnabled(true);
    }
    Extensions::SmoothAppear(PlayerDrivingControls(), 5);
    if (driver) driver->ResetKickBar();

    if (driver) {
        // The thrown body is removed before RestartDriver gets the replacement, while the driver
        // still refers to the old one.
        if (engine::SceneNode* thrown = driver->DriverRagdollNode()) engine::SceneNode::Destroy(thrown);
    }
    // The seat script stands in for the garage's skin transfer: it keeps the chosen driver.
    engine::Engine* e = engine::Engine::Instance();
    SeatDriver* seat = e ? e->FindObjectOfType<SeatDriver>(true) : nullptr;
    engine::SceneNode* newDriver = seat ? seat->SpawnBackupDriver() : nullptr;
    if (camera && camera->MainCamera) camera->MainCamera->SetEnabled(true);

    // newDriver is null when the scene has no SeatDriver; the restart is still called then.
    if (driver) driver->RestartDriver(newDriver);
    if (car && seat) seat->SetSitPoint(car->Node());

    if (car) {
        car->RestoreVehicle();
        if (auto* sfx = car->Node()->GetComponent<CarSFX>()) sfx->Restart();
        // A repaired car with the old wreck's health would die at the next knock.
        if (auto* health = car->Node()->GetComponent<VehicleHealth>()) health->RestoreHealth();
    }
    // Counted from here rather than from the request, so the second of waiting does not use up the
    // cool-down.
    _lastRespawnTime = engine::Time::RealtimeSinceStartup() + RespawnCooldown;
    if (engine::Engine* scene = engine::Engine::Instance()) {
        if (auto* barrels = scene->FindObjectOfType<BarrelJumpManager>()) barrels->Reset();
        if (auto* high = scene->FindObjectOfType<HighJumpManager>()) high->Reset();
        if (auto* ski = scene->FindObjectOfType<SkiJumpManager>()) ski->Reset();
    }
    StuntPopup::Clear();
    // Ends any slow motion still running from a stunt or crash.
    engine::Time::SetTimeScale(1);
    if (driver)
        if (auto* record = RecordUIManager::Instance()) record->HideRecord(2);
    // Listeners run with the car, driver and jump modes already reset, but _respawning is still
    // set, so a respawn asked for from here is ignored.
    OnRestart.Invoke();

    // The ad layer outlives the scene: its answer may come after this manager is gone.
    engine::Ref<RespawnManager> self(this);
    // Serves as both callbacks of the ad call, so either outcome lowers the screen. With no ad
    // layer, a request at 0 s moves the car at about 1 s and shows it at about 3 s.
    auto hide = [self] {
        if (!self) return;
        Extensions::Timer(
            self.Get(),
            [self] {
                if (!self) return;
                // Until this line runs every request is dropped, even if RespawnCooldown is
                // shorter than the wait.
                self->_respawning = false;
                if (auto* loading = LoadingScreen::Instance()) loading->EnableLoadingScreen(false, false);
            },
            2.0f);
    };
    // Without an ad layer the screen still has to come down: as if no ad was shown.
    if (GameServices::Get().AdManager) GameServices::Get().AdManager->LoadInterstitial(hide, hide);
    else hide();
}

}  // namespace game
