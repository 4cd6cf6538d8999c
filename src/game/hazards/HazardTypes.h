#pragma once

namespace game {

/// Registers the health, respawn and hazard scripts with the type registry.
void RegisterHazardTypes();

}  // namespace game
