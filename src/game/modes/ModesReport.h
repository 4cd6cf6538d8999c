#pragma once
#include <nlohmann/json.hpp>

namespace game {
/// Adds `score` (crash, fly, drift: the last values shown; stunts: flights reported), `pickups`
/// (collected, total in this scene) and `records` (ring, trampoline: best and current run) when
/// the scene has those scripts, and `intro` (handedOver) for a scene with an intro flight.
void AddModesReport(nlohmann::json& report);
}  // namespace game
