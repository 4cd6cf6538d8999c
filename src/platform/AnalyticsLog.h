#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// Game events as JSON lines, e.g. {"event":"player_play","t":1700000000}, handed to a sink
/// (a local file in the game, a capture in tests). Time comes from DateTime's clock. Nothing is
/// recorded before the player's consent, and an event is a bare name of lower-case letters,
/// digits and '_' (at most 64), so no key, token or path can end up in the file.
class AnalyticsLog {
public:
    /// Receives one line per event, without the trailing newline.
    using Sink = std::function<void(const std::string& line)>;

    /// A sink appending lines to a file (created 0600); write failures are logged once and dropped.
    /// A line that would take the file past maxBytes first moves it to "<path>.1" (replacing the
    /// one before), so the log keeps at most two files of that size.
    static Sink FileSink(const std::string& path, size_t maxBytes = DefaultMaxBytes);
    static constexpr size_t DefaultMaxBytes = 256 * 1024;

    /// Starts logging to `sink` (null sink → not initialized).
    void Initialize(Sink sink);
    bool IsInitialized() const { return static_cast<bool>(_sink); }
    /// Writes one event line; before Initialize or without consent the event is dropped.
    void LogEvent(std::string_view name);
    /// The player's consent to play statistics; off until given.
    void SetConsent(bool consent) { _consent = consent; }
    bool HasConsent() const { return _consent; }
    /// A name LogEvent writes.
    static bool IsValidName(std::string_view name);

    /// The process-wide log the app set up (may be null).
    static AnalyticsLog* Instance();
    static void SetInstance(AnalyticsLog* log);

private:
    Sink _sink;
    bool _consent = false;
};

}  // namespace platform
