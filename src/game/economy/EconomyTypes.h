#pragma once

namespace game {
/// Registers the economy's scripts and records with the type registry.
void RegisterEconomyTypes();
}  // namespace game
