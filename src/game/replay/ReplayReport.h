#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {
/// "replay": frames recorded, bytes held, and the view's state while it is open.
void AddReplayReport(nlohmann::json& report);
}  // namespace game
