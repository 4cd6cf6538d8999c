#pragma once
#include <nlohmann/json.hpp>

namespace game {
/// The report's "audio": the playing music piece (or null), playing sources and the volume settings.
nlohmann::json AudioReport();
}  // namespace game
