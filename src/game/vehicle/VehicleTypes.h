#pragma once

namespace game {

/// Registers the vehicle types with the scene-data registry (call before loading scenes).
void RegisterVehicleTypes();

}  // namespace game
