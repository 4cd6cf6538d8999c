#pragma once
#include <nlohmann/json_fwd.hpp>

namespace game {
/// The menu's part of --report: "menu" (window, previous) and "garage" (car, owned) while the
/// menu scene runs.
void AddMenuReport(nlohmann::json& report);
}  // namespace game
