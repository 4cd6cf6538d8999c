#pragma once

namespace game {

/// Registers the crash types (damage controller, panels, glass, lamps, car lighting) with the
/// scene-data registry. Call before loading scenes.
void RegisterCrashTypes();

}  // namespace game
