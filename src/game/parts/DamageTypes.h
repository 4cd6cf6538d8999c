#pragma once

namespace game {

/// Registers the damage part types with the scene-data registry (call before loading scenes).
void RegisterDamageTypes();

}  // namespace game
