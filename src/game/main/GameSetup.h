#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class StateHash;
struct AppOptions;
}

namespace game {
/// Registers every game type and points the shared settings at the assets folder.
void SetupGame(const std::string& assetsDir);
/// Hands the game the command-line options it reads (the developer promo codes file, --touch).
void ApplyGameOptions(const engine::AppOptions& options);
/// The game's part of the --report JSON ("player", ...).
void AddGameReport(nlohmann::json& report);
/// The game's part of the report's stateHash (health of cars and parts, balances and scores).
void AddGameStateHash(engine::StateHash& hash);
}  // namespace game
