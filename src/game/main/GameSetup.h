#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {
/// Registers every game type and points the shared settings at the assets folder; a `car` name
/// (from --car, checked with CheckCarName) is the car the game controller spawns.
void SetupGame(const std::string& assetsDir, const std::string& car = {});
/// Empty when `car` is a car of the settings in `assetsDir`, else the error line listing the known cars.
std::string CheckCarName(const std::string& assetsDir, const std::string& car);
/// The game's part of the --report JSON ("player", ...).
void AddGameReport(nlohmann::json& report);
}  // namespace game
