#pragma once
#include <nlohmann/json.hpp>

namespace game {
/// Adds "challenge" (zone, attempts, result, record, restarts) when the scene has a challenge.
void AddChallengeReport(nlohmann::json& report);
}
