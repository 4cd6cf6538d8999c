#pragma once
#include <nlohmann/json_fwd.hpp>

namespace game {
/// The "economy" part of the --report JSON: balances, pickups, today's quests, the calendar.
void AddEconomyReport(nlohmann::json& report);
}  // namespace game
