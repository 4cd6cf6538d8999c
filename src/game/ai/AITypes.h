#pragma once
#include <nlohmann/json_fwd.hpp>

namespace game {
/// Registers the AI drivers, paths, boost zones, configuration records and the "aiconfig" asset
/// kind (assets/ai/<Name>.json).
void RegisterAITypes();
/// One entry per AI car: name, driver, speed, distance, laps, resets (and the pursuit and respawn state).
nlohmann::json AIReport();
}  // namespace game
