#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's log: plain, warning and error lines. Keeps counts and the last lines for reports.
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Logs once per distinct key for the whole run (e.g. a missing localisation term).
    static void WarningOnce(std::string_view text);

    static int ErrorCount();
    static int WarningCount();
    /// The last `count` lines, oldest first, each prefixed with its level.
    static std::vector<std::string> LastLines(size_t count = 20);
    /// Every line containing `needle` since the last Reset (for tests).
    static int CountContaining(std::string_view needle);

    /// Extra destination (tests capture lines, the app mirrors to stderr). Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    /// Mirror lines to stderr (on by default outside tests).
    static void SetEcho(bool echo);

    /// Clears counts, history and once-keys. Sinks stay.
    static void Reset();
};

}  // namespace engine
