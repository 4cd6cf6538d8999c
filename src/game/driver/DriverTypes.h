#pragma once

namespace game {

/// Registers the driver, kick bar and physics helper scripts with the type registry.
void RegisterDriverTypes();

}  // namespace game
