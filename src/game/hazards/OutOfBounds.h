#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Collider;
}

namespace game {

class CameraController;
class CarController;
class VehicleHealth;

/// Volumes outside the playable area: the player's car is stopped, the view freezes and the car is
/// wrecked, and the respawn brings it back by itself shortly after. A thrown driver who reaches a
/// volume ends his attempt the same way.
///
/// Every driving scene guards its edges with this as data: place `templates/HazardOutOfBounds`
/// (sized for a 200 m ground) or a copy with its own volumes: walls of trigger boxes just past each
/// edge of the ground and a floor volume well below the lowest ground, so nothing can fall for ever,
/// plus a visible border (the template's posts) where the drivable ground ends.
class OutOfBounds : public engine::SceneScript {
public:
    std::vector<engine::Ref<engine::Collider>> Triggers;
    engine::Ref<VehicleHealth> Health;  ///< the car's health, when known
    float RespawnDelay = 1.5f;          ///< s of real time from leaving the map to the respawn
    static constexpr float HealthCost = 9999;

    /// Raised when a car enters any out-of-bounds volume (argument: that car).
    static engine::GameEvent<CarController*>& OnCollideTrigger();
    /// Raised when a limb of the thrown driver enters any out-of-bounds volume.
    static engine::GameEvent<>& OnDriverOut();

    /// Sets the car and its VehicleHealth.
    void AssignCar(CarController* controller);
    CarController* Car() const { return _car.Get(); }
    /// The relay's test for a shape entering a volume.
    static void ShapeEntered(engine::Collider& other);

    void OnStart() override;

private:
    void Handle(CarController* car);
    void HandleDriver();
    engine::Ref<CameraController> _camera;
    engine::Ref<CarController> _car;
    engine::ScopedConnection _listener;
    engine::ScopedConnection _driverListener;
};

}  // namespace game
