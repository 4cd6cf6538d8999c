/*
 * Ties a player part to one vehicle: Initialize sets the vehicle, its car view and the bound flag
 * together, and Uninitialize clears them and switches the node off.
 */
#include "game/frame/InitializePlayer.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/GameController.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/VehicleController.h"

namespace game {

GameController* InitializePlayer::GetGameController() const { return GameController::Instance(); }

void InitializePlayer::OnStart() {
    // GameController may have bound a car already; that binding must not be replaced by
    // TargetVehicle.
    if (_initialized) return;
    if (TargetVehicle) Initialize(TargetVehicle.Get());
    else Node()->SetActive(false);
}

bool InitializePlayer::Initialize(VehicleController* vehicle) {
    // Uninitialize deactivates the node, so the activation has to come after it.
    if (_initialized) Uninitialize();
    Node()->SetActive(true);
    _vehicle.Reset(vehicle);
    // Stays empty for a vehicle that is not a car, and the binding still counts as successful.
    _car.Reset(dynamic_cast<CarController*>(vehicle));
    _initialized = vehicle != nullptr;
    if (!_initialized) engine::Log::Error("Error initialize player: Car is null");
    return _initialized;
}

void InitializePlayer::Uninitialize() {
    _vehicle.Reset();
    _car.Reset();
    _initialized = false;
    if (Node()) Node()->SetActive(false);
}

}  // namespace game
