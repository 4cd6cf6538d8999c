#pragma once
#include <functional>

namespace engine {
class SceneNode;
}

namespace game {

class VehicleController;
class CarController;

/// Turn-signal commands of the car's lighting.
enum class TurnsCommand { Left, Right, Alarm };

/// Calls from the vehicle code into subsystems that own them (damage repair, the player object,
/// the game controller, car lighting). Each owner installs its function when it comes up; an
/// empty function means that subsystem is absent from the scene.
struct VehicleHooks {
    /// Repairs the vehicle through its damage controller; false when it has none.
    static std::function<bool(VehicleController&)> RestoreCar;
    /// Binds the player object (created on demand) to the car and lets the player leave it.
    static std::function<void(CarController&)> EnterCar;
    /// Lets the existing player object leave the car.
    static std::function<void(CarController&)> ExitCar;
    /// Leave-the-car from an input script node: the player object among its parents decides.
    static std::function<void(engine::SceneNode&)> TryExitFromCar;
    /// Developer keys; HasGameController false disables them.
    static std::function<bool()> HasGameController;
    static std::function<void()> RestartScene;
    static std::function<void()> SetNextCar;
    static std::function<void(float)> ChangeTimeScale;
    /// Car lighting: main lights toggle, and the turn signals.
    static std::function<void(CarController&)> SwitchMainLights;
    static std::function<void(CarController&, TurnsCommand)> SwitchTurns;
};

}  // namespace game
