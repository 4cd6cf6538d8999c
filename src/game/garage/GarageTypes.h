#pragma once

namespace game {
/// Registers the car park, the transfers, the catalogue windows and the garage camera.
void RegisterGarageTypes();
}  // namespace game
