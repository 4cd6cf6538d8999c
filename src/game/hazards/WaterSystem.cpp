/*
 * Water entries travel over one static event: a relay on the trigger volume calls ShapeEntered,
 * which tells the car from the thrown driver, and HandleWaterTrigger reacts with ripples, a
 * splash, stopped cameras and heavy drag. It then starts Drown, the timed half, which respawns the
 * car, reports the drowning to the quests, restores the car's drags and hides the ripples.
 * TakeScene has to read the normal drags before the heavy ones are set. Apart from this, OnFrame
 * scrolls the surface texture.
 */
#include "game/hazards/WaterSystem.h"

#include "engine/anim/OrbitCamera.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/data/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "game/cameras/CameraController.h"
#include "game/hazards/RespawnManager.h"
#include "game/main/GameServices.h"
#include "game/frame/Extensions.h"
#include "game/frame/Layer.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "game/economy/QuestSystem.h"

namespace game {

namespace {

/// Passes the water volume's trigger entries to the water.
class WaterTriggerRelay : public engine::SceneScript {
public:
    bool WantsFrameCalls() const override { return false; }
    void OnTriggerEnter(engine::Collider& other) override { WaterSystem::ShapeEntered(other); }
};

const engine::Vec3 HiddenPlace{0, -100, 0};

}  // namespace

// One event serves all waters, so an entry into one volume reaches each WaterSystem that listens.
engine::GameEvent<bool>& WaterSystem::OnWaterTrigger() {
    static engine::GameEvent<bool> event;
    return event;
}

void WaterSystem::ShapeEntered(engine::Collider& other) {
    engine::SceneNode* node = other.Node();
    if (!node || node->Name == "Detector") return;
    // The car is looked for first and up the parent chain, so a ragdoll-layer shape still attached
    // below the car counts as the car.
    if (node->GetComponentInParent<CarController>()) {
        OnWaterTrigger().Invoke(false);
        return;
    }
    if (node->Layer == Layers::PlayerRagdoll) OnWaterTrigger().Invoke(true);
}

void WaterSystem::OnStart() {
    if (WaterCollider && !WaterCollider->Node()->GetComponent<WaterTriggerRelay>())
        WaterCollider->Node()->AddComponent<WaterTriggerRelay>();
    EnsureRipples();
    _listener = OnWaterTrigger().AddListener([this](bool isRagdoll) { HandleWaterTrigger(isRagdoll); });
    Extensions::Timer(this, [this] { TakeScene(); }, 0.5f);
}

void WaterSystem::TakeScene() {
    _camera.Reset(CameraController::Instance());
    if (auto* player = PlayerController::Instance()) _car = player->Car;
    if (IRespawnDriver* driver = GameServices::Get().Driver) _orbitCam.Reset(driver->DriverOrbitCam());
    if (_car && _car->RB()) {
        // -1 marks a drag not yet read. Once filled, a later call leaves it alone, so the sunk
        // value 5 can't replace the normal drag.
        if (CarDrag == -1) CarDrag = _car->RB()->Drag();
        if (CarAngularDrag == -1) CarAngularDrag = _car->RB()->AngularDrag();
    }
}

void WaterSystem::EnsureRipples() {
    if (_waterRipplesFXInstance || !WaterRipplesFXTemplate) return;
    engine::SceneNode* fx = engine::Instantiate(*WaterRipplesFXTemplate, nullptr, HiddenPlace, engine::Quat(1, 0, 0, 0));
    if (!fx) return;
    fx->SetActive(false);
    _waterRipplesFXInstance.Reset(fx);
}

void WaterSystem::OnFrame() {
    if (!WaterMaterial) return;
    engine::Vec2 offset = WaterMaterial->GetTextureOffset("_MainTex");
    // With Speed 2 a frame of 0.02 s adds 0.04 to both axes; an axis that reaches 2 goes back to
    // 1, so the offset stays bounded.
    offset += engine::Vec2(Speed * engine::Time::DeltaTime());
    for (int i = 0; i < 2; ++i)
        if (offset[i] >= 2) offset[i] = 1;
    WaterMaterial->SetTextureOffset("_MainTex", offset);
}

void WaterSystem::HandleWaterTrigger(bool isRagdoll) {
    IRespawnDriver* driver = GameServices::Get().Driver;
    const bool kicked = driver && driver->DriverIsKicked();
    // An empty car sinking after the throw does not count.
    if (kicked && !isRagdoll) return;
    // An entry can come before the half-second timer of OnStart; the car and its drags are then
    // fetched here, ahead of the heavy drag below.
    if (!_car) TakeScene();

    EnsureRipples();
    engine::Vec3 point = _car ? _car->Node()->Position() : Node()->Position();
    engine::OrbitCamera* orbit = driver ? driver->DriverOrbitCam() : nullptr;
    if (isRagdoll && kicked && orbit && orbit->Target) point = orbit->Target->Position();
    if (_waterRipplesFXInstance) {
        _waterRipplesFXInstance->SetPosition(point);
        _waterRipplesFXInstance->SetActive(true);
    }
    if (!_drown.Running() && WaterSplashClip) engine::AudioSource::PlayClipAtPoint(WaterSplashClip, point);

    if (!_camera) _camera.Reset(CameraController::Instance());
    if (_camera) _camera->SetEnabled(false);
    if (orbit) orbit->SetEnabled(false);

    if (isRagdoll && kicked) {
        if (engine::SceneNode* hips = driver->DriverHips()) {
            for (engine::RigidBody* rb : hips->GetComponentsInChildren<engine::RigidBody>(true)) {
                rb->SetDrag(DriverSunkDrag);
                rb->SetAngularDrag(DriverSunkDrag);
            }
        }
    } else if (_car && _car->RB()) {
        _car->RB()->SetDrag(SunkDrag);
        _car->RB()->SetAngularDrag(SunkDrag);
    }
    if (!_drown.Running()) _drown = StartRoutine(Drown());
}

// Counted from the entry, the respawn comes at 1 s, the normal drags at 1.5 s and the hidden
// ripples at 2.5 s.
engine::TimedRoutine WaterSystem::Drown() {
    co_await engine::Seconds(1);
    if (auto* respawn = RespawnManager::Instance()) respawn->RespawnCar(false);
    if (QuestSystem* quests = QuestSystem::Instance()) quests->LogEvent(MissionInfo::ActionType::DrownCar, 1);
    // An empty handle makes IsDrowning false from here on, so a new entry may splash and start
    // another respawn while this routine is still finishing.
    _drown = engine::RoutineHandle();
    co_await engine::Seconds(0.5);
    if (_car && _car->RB()) {
        _car->RB()->SetDrag(CarDrag);
        _car->RB()->SetAngularDrag(CarAngularDrag);
    }
    co_await engine::Seconds(1);
    if (_waterRipplesFXInstance) _waterRipplesFXInstance->SetActive(false);
}

}  // namespace game
