#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Game events as JSON lines, e.g. {"event":"player_play","t":1700000000}, handed to a sink
/// (a local file in the game, a capture in tests). Time comes from DateTime's clock.
class AnalyticsLog {
public:
    /// Receives one line per event, without the trailing newline.
    using Sink = std::function<void(const std::string& line)>;

    /// A sink appending lines to a file (created 0600); write failures are logged once and dropped.
    static Sink FileSink(const std::string& path);

    /// Starts logging to `sink` (null sink → not initialized).
    void Initialize(Sink sink);
    bool IsInitialized() const { return static_cast<bool>(_sink); }
    /// Writes one event line; before Initialize the event is dropped (logged once).
    void LogEvent(std::string_view name);

    /// The process-wide log the app set up (may be null).
    static AnalyticsLog* Instance();
    static void SetInstance(AnalyticsLog* log);

private:
    Sink _sink;
};

}  // namespace platform
