#pragma once

namespace game {
/// Registers the sound and effect scripts with the type registry.
void RegisterEffectsTypes();
}  // namespace game
