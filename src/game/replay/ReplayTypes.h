#pragma once

namespace game {
void RegisterReplayTypes();
}  // namespace game
