/*
 * Works out where saves live and creates that folder on request. Resolve makes the choice from its
 * arguments, so a caller can supply its own environment lookup; Path feeds it the stored override
 * and the real environment, and Ensure adds the creation and the logging. An empty string means no
 * folder was found. The mutex guards only the override.
 */
#include "platform/SaveFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "platform/Files.h"

namespace platform {
namespace {
namespace fs = std::filesystem;
using engine::Log;

constexpr const char* AppFolder = "wreckpark";

std::mutex gMutex;
std::string gOverride;

std::string HomeFromPasswd() {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    // The passwd strings live in buf, so the folder is copied into the returned string before buf
    // goes away.
    if (getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result) != 0 || !result || !result->pw_dir) return {};
    return result->pw_dir;
}

// Works on the text alone: "/a/b/../c" becomes "/a/c" without resolving symlinks. A relative path
// is taken from the working directory.
std::string Normalised(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    if (ec) return {};
    return abs.lexically_normal().string();
}
}  // namespace

std::string SaveFolder::Resolve(std::string_view overrideDir, const EnvLookup& env) {
    if (!overrideDir.empty()) return Normalised(fs::path(overrideDir));
    const char* xdg = env ? env("XDG_DATA_HOME") : nullptr;
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return Normalised(fs::path(xdg) / AppFolder);
    const char* home = env ? env("HOME") : nullptr;
    // The user database is asked only when HOME is unset or empty; a relative HOME such as "x"
    // yields "".
    std::string homeDir = home && *home ? std::string(home) : HomeFromPasswd();
    if (homeDir.empty() || !fs::path(homeDir).is_absolute()) return {};
    return Normalised(fs::path(homeDir) / ".local" / "share" / AppFolder);
}

void SaveFolder::SetOverride(std::string dir) {
    std::lock_guard lock(gMutex);
    gOverride = std::move(dir);
}

std::string SaveFolder::Path() {
    std::string overrideDir;
    {
        std::lock_guard lock(gMutex);
        overrideDir = gOverride;
    }
    return Resolve(overrideDir, [](const char* name) { return std::getenv(name); });
}

bool SaveFolder::CreateFolder(const std::string& dir) {
    if (dir.empty()) return false;
    fs::path p = fs::path(dir).lexically_normal();
    fs::path partial;
    for (const auto& part : p) {
        partial /= part;
        // Existing parents report EEXIST and keep their mode.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    // A plain file at the last name gives EEXIST as well, so the type is checked here.
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> SaveFolder::Ensure() {
    std::string dir = Path();
    if (dir.empty()) {
        Log::Error("SaveFolder: no home folder is known; set --data-dir");
        return std::nullopt;
    }
    if (!CreateFolder(dir)) {
        Log::Error("SaveFolder: cannot create " + dir + ": " + files::ErrorText(errno));
        return std::nullopt;
    }
    return dir;
}

}  // namespace platform
