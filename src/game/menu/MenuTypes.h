#pragma once

namespace game {
/// Registers the menu's window controller and its input helpers.
void RegisterMenuTypes();
}  // namespace game
