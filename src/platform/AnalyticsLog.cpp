#include "platform/AnalyticsLog.h"

#include <cerrno>
#include <fcntl.h>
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
    bool Failed = false;
    ~AppendFile() {
        if (Fd >= 0) ::close(Fd);
    }
};
}  // namespace

AnalyticsLog* AnalyticsLog::Instance() { return gInstance; }
void AnalyticsLog::SetInstance(AnalyticsLog* log) { gInstance = log; }

AnalyticsLog::Sink AnalyticsLog::FileSink(const std::string& path) {
    auto file = std::make_shared<AppendFile>();
    file->Path = path;
    file->Fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (file->Fd < 0) Log::Error("AnalyticsLog: cannot open " + path + ": " + files::ErrorText(errno) + "; events are dropped");
    return [file](const std::string& line) {
        if (file->Fd < 0) return;
        // One write per line so a line is never split between two writers of the same file.
        std::string out = line + "\n";
        ssize_t n = 0;
        do n = ::write(file->Fd, out.data(), out.size());
        while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(out.size()) && !file->Failed) {
            file->Failed = true;
            Log::Error("AnalyticsLog: writing " + file->Path + " failed: " + files::ErrorText(errno));
        }
    };
}

void AnalyticsLog::Initialize(Sink sink) { _sink = std::move(sink); }

void AnalyticsLog::LogEvent(std::string_view name) {
    if (!_sink) {
        Log::WarningOnce("AnalyticsLog: events before Initialize are dropped");
        return;
    }
    if (name.empty()) {
        Log::WarningOnce("AnalyticsLog: an event without a name was dropped");
        return;
    }
    nlohmann::ordered_json line;
    line["event"] = std::string(name);
    line["t"] = DateTime::UnixNow();
    _sink(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace platform
