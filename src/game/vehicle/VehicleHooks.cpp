/*
 * Defines the storage for the global vehicle settings and hooks. The settings start with fixed
 * defaults, while the hooks start empty until something assigns them.
 */
#include "game/vehicle/VehicleHooks.h"

#include "game/vehicle/VehicleSettings.h"

namespace game {

MeasurementSystem VehicleSettings::EnumMeasurementSystem = MeasurementSystem::KM;
// MeasureBounds copies this into each sensor node it creates, so a later change does not reach
// existing vehicles.
int VehicleSettings::LayerForAiDetection = 0;
bool VehicleSettings::IsMobilePlatform = false;

// Calling an empty std::function throws std::bad_function_call, so a caller has to test a hook
// before using it.
std::function<bool(VehicleController&)> VehicleHooks::RestoreCar;
std::function<void(CarController&)> VehicleHooks::EnterCar;
std::function<void(CarController&)> VehicleHooks::ExitCar;
std::function<void(engine::SceneNode&)> VehicleHooks::TryExitFromCar;
std::function<bool()> VehicleHooks::HasGameController;
std::function<void()> VehicleHooks::RestartScene;
std::function<void()> VehicleHooks::SetNextCar;
std::function<void(float)> VehicleHooks::ChangeTimeScale;
std::function<void(CarController&)> VehicleHooks::SwitchMainLights;
std::function<void(CarController&, TurnsCommand)> VehicleHooks::SwitchTurns;

}  // namespace game
