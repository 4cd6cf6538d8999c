#pragma once

namespace game {

/// Registers the crash types (damage controller, panels, glass, lamps, car lighting) with the
/// scene-data registry and installs the vehicle hooks they serve. Call before loading scenes.
void RegisterCrashTypes();
/// Points VehicleHooks' repair and lighting calls at these classes (idempotent).
void InstallCrashHooks();

}  // namespace game
