#pragma once
#include <nlohmann/json_fwd.hpp>

namespace game {

/// The "hud" block of --report: pause state, the dashboard's texts, the popup and the touch scheme.
void AddHudReport(nlohmann::json& report);

}  // namespace game
