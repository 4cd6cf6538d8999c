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

    VehicleController* Vehicle() const { return _vehicle.Get(); }
    /// The vehicle when it is a car, else null.
    CarController* Car() const { return _car.Get(); }
    bool IsInitialized() const { return _initialized; }
    GameController* GetGameController() const;

    void OnStart() override;
    /// Binds to the vehicle (unbinding first); false with a log line when there is none.
    virtual bool Initialize(VehicleController* vehicle);
    virtual void Uninitialize();

protected:
    engine::Ref<VehicleController> _vehicle;
    engine::Ref<CarController> _car;
    bool _initialized = false;
};

}  // namespace game
