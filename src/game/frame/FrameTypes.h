#pragma once

namespace game {
/// Registers the frame's component types with the type registry (call before loading scenes).
void RegisterFrameTypes();
}  // namespace game
