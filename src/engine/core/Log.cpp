/*
 * Keeps one process-wide log state behind a mutex: counters, a bounded history, once-keys and
 * sinks. Info, Warning and Error go through Write, which records the line under the lock and calls
 * the sinks after releasing it. The mutex is not recursive, so code holding it must not call back
 * into Log.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    int errors = 0;
    int warnings = 0;
    std::deque<std::string> history;  // bounded; enough for tests and reports
    std::set<std::string, std::less<>> once;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
    bool echo = true;
};
// Created on first use, so logging works even from the constructors of other static objects.
LogState& S() {
    static LogState s;
    return s;
}
constexpr size_t MaxHistory = 4096;
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
        default: return "[info] ";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // Sinks are copied under the lock and called outside it, so a sink may itself log or add and
    // remove sinks. One removed meanwhile by another thread can still receive this line.
    std::vector<Sink> sinks;
    std::string line = std::string(Prefix(level)) + std::string(text);
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        if (level == LogLevel::Error) ++s.errors;
        if (level == LogLevel::Warning) ++s.warnings;
        s.history.push_back(line);
        if (s.history.size() > MaxHistory) s.history.pop_front();
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
        if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Sinks get the text without the level prefix, since the level is passed separately.
    std::string plain(text);
    for (auto& sink : sinks) sink(level, plain);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::WarningOnce(std::string_view text) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // The set insert both tests and records the key, so of several threads with the same text
        // just one goes on. The scope ends before Warning, which takes the same mutex.
        if (!s.once.emplace(text).second) return;
    }
    Warning(text);
}

int Log::ErrorCount() {
    std::lock_guard lock(S().mutex);
    return S().errors;
}
int Log::WarningCount() {
    std::lock_guard lock(S().mutex);
    return S().warnings;
}

std::vector<std::string> Log::LastLines(size_t count) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // With 5 lines and a count of 2 this starts at 3. The comparison keeps the unsigned
    // subtraction from wrapping when fewer lines exist.
    size_t start = s.history.size() > count ? s.history.size() - count : 0;
    return {s.history.begin() + static_cast<std::ptrdiff_t>(start), s.history.end()};
}

// Searches only the retained history, at most MaxHistory lines, and the needle can match the level
// prefix too. The error and warning counters have no such bound.
int Log::CountContaining(std::string_view needle) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    int n = 0;
    for (auto& line : s.history)
        if (line.find(needle) != std::string::npos) ++n;
    return n;
}

int Log::AddSink(Sink sink) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks[id] = std::move(sink);
    return id;
}
void Log::RemoveSink(int id) {
    std::lock_guard lock(S().mutex);
    S().sinks.erase(id);
}
void Log::SetEcho(bool echo) {
    std::lock_guard lock(S().mutex);
    S().echo = echo;
}
// The echo setting and nextSink are left alone as well, so ids handed out earlier stay valid and
// are not reused.
void Log::Reset() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.errors = s.warnings = 0;
    s.history.clear();
    s.once.clear();
}

}  // namespace engine
