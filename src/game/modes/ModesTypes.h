#pragma once

namespace game {
/// Registers the stunt scoring, pickups and record tracks with the type registry.
void RegisterModesTypes();
}  // namespace game
