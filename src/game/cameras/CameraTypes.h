#pragma once

namespace game {

/// Registers the camera types with the scene-data registry (call before loading scenes).
void RegisterCameraTypes();

}  // namespace game
