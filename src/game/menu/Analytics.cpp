/*
 * Forwards event names to the analytics log, or drops them without one.
 */
#include "game/menu/Analytics.h"

#include "platform/AnalyticsLog.h"

namespace game {

void LogAnalytics(std::string_view event) {
    if (auto* log = platform::AnalyticsLog::Instance()) log->LogEvent(event);
}

}  // namespace game
