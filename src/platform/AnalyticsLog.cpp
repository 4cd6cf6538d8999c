/*
 * Turns named events into one-line JSON and passes them to a sink, which FileSink can build over a
 * size-limited file. LogEvent lets an event through once a sink is set, consent is given and the
 * name is valid. One global pointer shares a log across the process without owning it.
 */
#include "platform/AnalyticsLog.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/core/Log.h"
#include "platform/DateTime.h"
#include "platform/Files.h"

namespace platform {
namespace {
using engine::Log;
AnalyticsLog* gInstance = nullptr;

struct AppendFile {
    int Fd = -1;
    std::string Path;
    size_t MaxBytes = 0;
    size_t Size = 0;
    bool Failed = false;
    void Open() {
        Fd = ::open(Path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        struct stat st {};
        Size = Fd >= 0 && ::fstat(Fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
    }
    ~AppendFile() {
        if (Fd >= 0) ::close(Fd);
    }
};
}  // namespace

AnalyticsLog* AnalyticsLog::Instance() { return gInstance; }
void AnalyticsLog::SetInstance(AnalyticsLog* log) { gInstance = log; }

AnalyticsLog::Sink AnalyticsLog::FileSink(const std::string& path, size_t maxBytes) {
    // std::function needs a copyable callable, so copies of the sink share one AppendFile, and the
    // descriptor closes with the last of them.
    auto file = std::make_shared<AppendFile>();
    file->Path = path;
    file->MaxBytes = maxBytes;
    file->Open();
    if (file->Fd < 0) Log::Error("AnalyticsLog: cannot open " + path + ": " + files::ErrorText(errno) + "; events are dropped");
    return [file](const std::string& line) {
        if (file->Fd < 0) return;
        // One write per line so a line is never split between two writers of the same file.
        std::string out = line + "\n";
        // An empty file is not rotated, so a single line longer than MaxBytes is still written; a
        // MaxBytes of 0 turns rotation off.
        if (file->MaxBytes > 0 && file->Size > 0 && file->Size + out.size() > file->MaxBytes) {
            ::close(file->Fd);
            std::string old = file->Path + ".1";
            if (::rename(file->Path.c_str(), old.c_str()) != 0 && !file->Failed) {
                file->Failed = true;
                Log::Error("AnalyticsLog: cannot rotate " + file->Path + ": " + files::ErrorText(errno));
            }
            // If the rename failed, this reopens the same full file, so lines keep being appended
            // and the next one tries to rotate again.
            file->Open();
            if (file->Fd < 0) return;
        }
        ssize_t n = 0;
        do n = ::write(file->Fd, out.data(), out.size());
        while (n < 0 && errno == EINTR);
        if (n > 0) file->Size += static_cast<size_t>(n);
        // Failed is shared with rotation, so after either kind of error is logged, later ones stay
        // silent.
        if (n != static_cast<ssize_t>(out.size()) && !file->Failed) {
            file->Failed = true;
            Log::Error("AnalyticsLog: writing " + file->Path + " failed: " + files::ErrorText(errno));
        }
    };
}

void AnalyticsLog::Initialize(Sink sink) { _sink = std::move(sink); }

bool AnalyticsLog::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

void AnalyticsLog::LogEvent(std::string_view name) {
    if (!_sink) {
        Log::WarningOnce("AnalyticsLog: events before Initialize are dropped");
        return;
    }
    // Missing consent is a normal state, so the event is dropped without a warning.
    if (!_consent) return;
    if (!IsValidName(name)) {
        Log::WarningOnce("AnalyticsLog: an event whose name is not a plain lower-case word was dropped");
        return;
    }
    nlohmann::ordered_json line;
    line["event"] = std::string(name);
    line["t"] = DateTime::UnixNow();
    _sink(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace platform
