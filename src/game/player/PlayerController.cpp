/*
 * Spawns the player object and ties it, with the parts listed in InitializeObjects, to one vehicle
 * at a time. The bound vehicle is marked by a flag and by the tag on its root node; both are taken
 * back on unbinding and on destruction. Entering a car allows leaving it again, and leaving
 * reports the car to OnExitAction.
 */
#include "game/player/PlayerController.h"

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/Settings.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleController.h"

namespace game {

void PlayerController::OnCreated() { s_instance.Reset(this); }

void PlayerController::OnDestroyed() {
    if (auto* v = Vehicle.Get()) {
        v->IsPlayerVehicle = false;
        if (v->Node()->Root()->Tag == "Player") v->Node()->Root()->Tag = "Untagged";
    }
}

PlayerController* PlayerController::SpawnPlayerTemplate() {
    const auto& r = B::ResourcesSettings();
    const std::string& key =
        GameSettings::IsMobilePlatform() ? r.PlayerControllerTemplate_ForMobile : r.PlayerControllerTemplate;
    auto tpl = engine::AssetDatabase::Load<engine::SceneNode>(key);
    if (!tpl) {
        engine::Log::Error("Player template \"" + key + "\" cannot be loaded: " + tpl.Error());
        return nullptr;
    }
    engine::SceneNode* node = engine::Instantiate(*tpl.Value());
    if (!node) return nullptr;
    auto* pc = node->GetComponent<PlayerController>();
    if (!pc) engine::Log::Error("Player template \"" + key + "\" has no PlayerController");
    return pc;
}

PlayerController* PlayerController::GetOrCreatePlayerController() {
    if (!Instance()) SpawnPlayerTemplate();
    return Instance();
}

bool PlayerController::Initialize(VehicleController* vehicle) {
    // A null vehicle costs the player object its life: the node is destroyed and no part is bound.
    if (!InitializePlayer::Initialize(vehicle)) {
        engine::SceneNode::Destroy(Node());
        return false;
    }
    for (auto& part : InitializeObjects)
        if (part) part->Initialize(vehicle);
    vehicle->IsPlayerVehicle = true;
    // Triggers (rings, trampolines, the shredder camera) know the player's car by this tag.
    vehicle->Node()->Root()->Tag = "Player";
    return true;
}

void PlayerController::Uninitialize() {
    if (auto* car = Car.Get()) {
        // The engine is stopped while Car is still set; the base call below empties both
        // references.
        car->EngineIsOn = false;
        car->EngineRPM = 0;
        car->OnStopEngineAction.SafeInvoke();
    }
    if (auto* v = Vehicle.Get()) {
        v->IsPlayerVehicle = false;
        // Only this class's own tag is removed, so a root that has been given another tag keeps
        // it.
        if (v->Node()->Root()->Tag == "Player") v->Node()->Root()->Tag = "Untagged";
    }
    InitializePlayer::Uninitialize();
    for (auto& part : InitializeObjects)
        if (part) part->Uninitialize();
}

void PlayerController::EnterInCar(CarController* car) {
    Initialize(car);
    CanExitFromCar = true;
}

void PlayerController::ExitFromCar() {
    if (!CanExitFromCar) return;
    // Kept in a local because Uninitialize empties Car before the listeners are told.
    CarController* car = Car.Get();
    Uninitialize();
    OnExitAction.Invoke(car);
}

void PlayerController::SetWorldPos(engine::SceneNode* targetPoint) {
    if (targetPoint) Node()->SetPositionAndRotation(targetPoint->Position(), targetPoint->Rotation());
}

}  // namespace game
