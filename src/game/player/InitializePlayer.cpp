/*
 * Binds a part of the player object to a vehicle and keeps its node active only while bound.
 * Without a TargetVehicle the node switches itself off at start.
 */
#include "game/player/InitializePlayer.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/GameController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleController.h"

namespace game {

GameController* InitializePlayer::GetGameController() const { return GameController::Instance(); }

void InitializePlayer::OnStart() {
    if (IsInitialized) return;
    if (TargetVehicle) Initialize(TargetVehicle.Get());
    else Node()->SetActive(false);
}

bool InitializePlayer::Initialize(VehicleController* vehicle) {
    // Virtual, so a derived class releases its hold on the old vehicle before the references
    // change.
    if (IsInitialized) Uninitialize();
    Node()->SetActive(true);
    Vehicle.Reset(vehicle);
    Car.Reset(dynamic_cast<CarController*>(vehicle));
    IsInitialized = vehicle != nullptr;
    if (!IsInitialized) engine::Log::Error("Error initialize player: Car is null");
    return IsInitialized;
}

void InitializePlayer::Uninitialize() {
    Vehicle.Reset();
    Car.Reset();
    IsInitialized = false;
    if (Node()) Node()->SetActive(false);
}

}  // namespace game
