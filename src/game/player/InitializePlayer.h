#pragma once
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace game {

class VehicleController;
class CarController;
class GameController;

/// A part of the player object that follows the player's car (input, camera, HUD).
class InitializePlayer : public engine::SceneScript {
public:
    engine::Ref<VehicleController> TargetVehicle;  ///< bound before the first frame when set

    engine::Ref<VehicleController> Vehicle;
    engine::Ref<CarController> Car;  ///< the vehicle when it is a car, else empty
    bool IsInitialized = false;
    GameController* GetGameController() const;

    void OnStart() override;
    /// Binds to the vehicle (unbinding first); false with a log line when there is none.
    virtual bool Initialize(VehicleController* vehicle);
    virtual void Uninitialize();
};

}  // namespace game
