#pragma once
#include <string_view>

namespace game {

/// Sends one analytics event by name (nothing before the player's consent; see AnalyticsLog).
void LogAnalytics(std::string_view event);

}  // namespace game
