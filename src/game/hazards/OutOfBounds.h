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
/// wrecked, so the respawn (which the block lets through at once) brings it back.
class OutOfBounds : public engine::SceneScript {
public:
    std::vector<engine::Ref<engine::Collider>> Triggers;
    engine::Ref<VehicleHealth> Health;  ///< the car's health, when known
    static constexpr float HealthCost = 9999;

    /// Raised when a car enters any out-of-bounds volume (argument: that car).
    static engine::GameEvent<CarController*>& OnCollideTrigger();

    /// Sets the car and its VehicleHealth.
    void AssignCar(CarController* controller);
    CarController* Car() const { return _car.Get(); }
    /// The relay's test for a shape entering a volume.
    static void ShapeEntered(engine::Collider& other);

    void OnStart() override;

private:
    void Handle(CarController* car);
    engine::Ref<CameraController> _camera;
    engine::Ref<CarController> _car;
    engine::ScopedConnection _listener;
};

}  // namespace game
