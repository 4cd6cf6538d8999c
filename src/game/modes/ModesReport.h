#pragma once
#include <nlohmann/json.hpp>

namespace game {
/// Adds `score` (crash, fly, drift: the last values shown; stunts: flights reported), `pickups`
/// (collected, total in this scene) and `records` (ring, trampoline: best and current run) when
/// the scene has those scripts.
void AddModesReport(nlohmann::json& report);
}  // namespace game
