#pragma once
#include <cstddef>
#include <string>
#include <string_view>

/// Small POSIX file helpers shared by the prefs stores: bounded reads and crash-safe replacement.
namespace platform::files {

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
    ReadStatus Status = ReadStatus::Failed;
    std::string Data;   ///< the bytes when Ok
    std::string Error;  ///< why it failed, for the log
};

/// Reads a whole regular file of at most maxBytes without blocking on a FIFO or device in its place.
ReadResult ReadFile(const std::string& path, size_t maxBytes = 16u << 20);

/// Replaces `path` with `data`: writes a mode-0600 temp file in the same folder, fsyncs it, renames it
/// over `path` and fsyncs the folder. A non-empty `backupPath` first gets the current file (hard link,
/// else a synced copy), so at every instant both names hold a complete file. False with `error` set
/// on failure; `path` is then untouched.
bool WriteAtomic(const std::string& path, std::string_view data, const std::string& backupPath,
                 std::string& error);

/// Renames `from` to `to` (replacing it). False with `error` set on failure.
bool MoveAside(const std::string& from, const std::string& to, std::string& error);

/// The first of "<path><suffix>", "<path><suffix>.1", ... that names nothing yet.
std::string FreeName(const std::string& path, const std::string& suffix);

/// Renames `from` to a free "<from><suffix>[.N]" (never over an existing file); its new name in `movedTo`.
bool MoveAsideKeeping(const std::string& from, const std::string& suffix, std::string& movedTo, std::string& error);

/// Whatever stands at `path` and is not a regular file (a folder, a FIFO, a dangling link) is moved
/// aside as "<path>.aside[.N]" so a file can be written there. True when the way is clear.
bool ClearWay(const std::string& path, std::string& error);

/// fsyncs the folder holding `path` (so a rename or new link in it survives a power cut).
bool SyncFolderOf(const std::string& path);

/// Deletes temp files a killed writer left next to `path`.
void RemoveStaleTemps(const std::string& path);

/// True if a file (of any kind) exists at path.
bool Exists(const std::string& path);

/// strerror text for an errno value.
std::string ErrorText(int err);

}  // namespace platform::files
