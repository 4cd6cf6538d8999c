/*
 * Replaces files so that a crash leaves either the old or the new contents under a name.
 * WriteAtomic ties the steps together: ClearWay moves a non-file out of the target's place,
 * WriteTemp puts synced data beside it, RotateBackup gives the old file its backup name, and a
 * rename swaps the new one in. Steps that fail report through `error`. MoveAsideKeeping asks
 * FreeName for an unused name before it renames.
 */
#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace platform::files {
namespace {

std::string ParentDir(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// write() may take fewer bytes than asked, so the loop goes on from where it stopped; a signal's
// EINTR is retried. On false, errno still tells the caller why.
bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Without the folder fsync a rename can be lost on power failure even though the data was synced.
bool SyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    ::close(fd);
    return ok;
}

// Writes `data` to a fresh temp file next to `path`; returns its name or "" (error set).
std::string WriteTemp(const std::string& path, std::string_view data, std::string& error) {
    // The temp file must share the target's folder, because rename() cannot cross file systems.
    // mkostemp fills in the X's in place, so `name` ends up as the real file name.
    std::string name = path + ".tmp.XXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);  // creates with mode 0600
    if (fd < 0) {
        error = "cannot create a temp file next to " + path + ": " + ErrorText(errno);
        return {};
    }
    bool ok = WriteAll(fd, data);
    // Saved now because the close() and unlink() below may overwrite errno.
    int err = errno;
    if (ok && ::fsync(fd) != 0) { ok = false; err = errno; }
    // close() can be the call that reports a failed write, yet an earlier error takes precedence.
    if (::close(fd) != 0 && ok) { ok = false; err = errno; }
    if (!ok) {
        ::unlink(name.c_str());
        error = "cannot write " + name + ": " + ErrorText(err);
        return {};
    }
    return name;
}

// Points `backupPath` at the current contents of `path` without a moment where it is incomplete.
bool RotateBackup(const std::string& path, const std::string& backupPath, std::string& error) {
    std::string staging = backupPath + ".tmp";
    // link() fails if its new name exists, so a staging file left by an interrupted run has to go
    // first.
    if (!ClearWay(staging, error) || !ClearWay(backupPath, error)) return false;
    ::unlink(staging.c_str());
    // The link makes both names share one inode; when the target is later replaced by rename, the
    // backup name still holds the old contents.
    if (::link(path.c_str(), staging.c_str()) != 0) {
        // File systems without hard links: copy through a synced temp file instead.
        ReadResult current = ReadFile(path);
        if (current.Status != ReadStatus::Ok) {
            error = "cannot back up " + path + ": " + current.Error;
            return false;
        }
        std::string temp = WriteTemp(backupPath, current.Data, error);
        if (temp.empty()) return false;
        if (::rename(temp.c_str(), staging.c_str()) != 0) {
            error = "cannot back up " + path + ": " + ErrorText(errno);
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (::rename(staging.c_str(), backupPath.c_str()) != 0) {
        error = "cannot back up " + path + " as " + backupPath + ": " + ErrorText(errno);
        ::unlink(staging.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string ErrorText(int err) { return std::strerror(err); }

// lstat does not follow links, so a dangling link counts as existing.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

ReadResult ReadFile(const std::string& path, size_t maxBytes) {
    auto file = engine::ReadWholeFile(path, maxBytes);
    ReadResult r;
    r.Status = file.Ok() ? ReadStatus::Ok
                         : file.Status == engine::FileReadStatus::Missing ? ReadStatus::Missing : ReadStatus::Failed;
    r.Data = std::move(file.Data);
    r.Error = std::move(file.Error);
    return r;
}

bool WriteAtomic(const std::string& path, std::string_view data, const std::string& backupPath,
                 std::string& error) {
    // A folder or FIFO where the file belongs would make every later write fail.
    if (!ClearWay(path, error)) return false;
    // The new data is complete on disk before the backup is touched, so a full disk here costs
    // neither the old file nor its backup.
    std::string temp = WriteTemp(path, data, error);
    if (temp.empty()) return false;
    if (!backupPath.empty() && Exists(path) && !RotateBackup(path, backupPath, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path + ": " + ErrorText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    SyncDir(ParentDir(path));  // best effort: the new file is already in place
    return true;
}

bool MoveAside(const std::string& from, const std::string& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = "cannot rename " + from + " to " + to + ": " + ErrorText(errno);
        return false;
    }
    SyncDir(ParentDir(from));
    return true;
}

// With "a.json" and ".bad" this tries "a.json.bad", then "a.json.bad.1", then "a.json.bad.2".
std::string FreeName(const std::string& path, const std::string& suffix) {
    std::string name = path + suffix;
    for (int i = 1; Exists(name); ++i) name = path + suffix + "." + std::to_string(i);
    return name;
}

bool MoveAsideKeeping(const std::string& from, const std::string& suffix, std::string& movedTo, std::string& error) {
    std::string to = FreeName(from, suffix);
    if (!MoveAside(from, to, error)) return false;
    movedTo = to;
    return true;
}

bool ClearWay(const std::string& path, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;  // nothing there
    struct stat target {};
    // A link that leads to a regular file may stay, while a dangling one or one to a folder is
    // moved.
    if (S_ISREG(st.st_mode) || (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)))
        return true;
    std::string movedTo;
    if (!MoveAsideKeeping(path, ".aside", movedTo, error)) return false;
    engine::Log::Warning("Saves: " + path + " was not a file; moved it aside as " + movedTo);
    return true;
}

bool SyncFolderOf(const std::string& path) { return SyncDir(ParentDir(path)); }

void RemoveStaleTemps(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    // For "a.json" this is "a.json.tmp.", the fixed part of WriteTemp's names; the length test
    // below wants at least one character after it.
    std::string prefix = p.filename().string() + ".tmp.";
    std::error_code ec;
    fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    // An unreadable folder sets `ec` and ends the loop quietly; `rm` is separate so one failed
    // removal does not stop the others.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
}

}  // namespace platform::files
