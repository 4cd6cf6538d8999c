#pragma once

namespace game {

/// Registers the dashboard, pause screen, popups and touch controls with the type registry.
void RegisterHudTypes();

}  // namespace game
