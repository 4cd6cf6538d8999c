#pragma once

namespace game {
struct CameraPreset;
class CameraController;
}  // namespace game
