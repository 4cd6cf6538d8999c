#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {
/// Registers every game type and points the shared settings at the assets folder; touch shows the
/// touch controls from the start.
void SetupGame(const std::string& assetsDir, bool touch = false);
/// The game's part of the --report JSON ("player", ...).
void AddGameReport(nlohmann::json& report);
}  // namespace game
