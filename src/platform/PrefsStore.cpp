/*
 * Holds typed values in memory and saves them as one sealed file. The constructor settles on a
 * key, builds the cipher and lets Load try the main file, then the backup, then start empty.
 * Setters and deletes change the values and raise the dirty flag; Flush turns the values into
 * JSON, seals them and writes them out. A null cipher means memory only, and it must exist before
 * Load or Decode runs. Nothing here takes a lock.
 */
#include "platform/PrefsStore.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "platform/Files.h"
#include "platform/PrefsCipher.h"

namespace platform {
namespace {
using engine::Log;

PrefsStore* gInstance = nullptr;

// A prefs path without a folder gives just the key file name, relative to the working directory.
std::string DefaultKeyPath(const std::string& prefsPath) {
    auto parent = std::filesystem::path(prefsPath).parent_path();
    return (parent / PrefsStore::DefaultKeyFileName).string();
}

// Reads an existing key file. nullopt with `error` set if it is missing (errno ENOENT) or unusable.
std::optional<PrefsCipher::Key> ReadKeyFile(const std::string& path, std::string& error, bool& missing) {
    missing = false;
    // O_NOFOLLOW makes a symlink at this path fail to open, and O_NONBLOCK keeps a FIFO from
    // hanging the open before the file type check below can reject it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Only ENOENT counts as missing. With any other failure ResolveKey must first move the
        // existing file aside before it makes a new key.
        missing = errno == ENOENT;
        error = files::ErrorText(errno);
        return std::nullopt;
    }
    struct stat st {};
    // Checks the open descriptor rather than the path, so the file examined is the very one that
    // gets read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        error = "is not a regular file owned by this user";
        ::close(fd);
        return std::nullopt;
    }
    if (st.st_size != static_cast<off_t>(PrefsCipher::KeyBytes)) {
        error = "has the wrong size";
        ::close(fd);
        return std::nullopt;
    }
    // The mask covers the group and other bits: 0644 & 077 is 044, so the file is tightened, while
    // 0600 gives 0 and is left alone.
    if ((st.st_mode & 077) != 0) {
        // Someone loosened it; the key is only worth something while only this user can read it.
        if (::fchmod(fd, 0600) == 0) Log::Warning("PrefsStore: key file " + path + " was readable by others; set it to 0600");
    }
    PrefsCipher::Key key{};
    size_t got = 0;
    // A read may return fewer bytes than asked or be interrupted by a signal, so it repeats until
    // the key is full. End of file or an error leaves the loop early and is caught by the size
    // check after it.
    while (got < key.size()) {
        ssize_t n = ::read(fd, key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != key.size()) {
        sodium_memzero(key.data(), key.size());
        error = "could not be read completely";
        return std::nullopt;
    }
    return key;
}

// Creates the key file atomically: a synced 0600 temp file hard-linked into place, so a second
// process racing us either wins (and we read its key) or loses, never sees a half-written key.
std::optional<PrefsCipher::Key> CreateKeyFile(const std::string& path, std::string& error) {
    // The temp file sits beside the final path because a hard link cannot cross file systems.
    // mkostemp fills in the X characters and creates the file with mode 0600.
    std::string temp = path + ".tmp.XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be created: " + files::ErrorText(errno);
        return std::nullopt;
    }
    PrefsCipher::Key key = PrefsCipher::RandomKey();
    bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        sodium_memzero(key.data(), key.size());
        error = "cannot be written: " + files::ErrorText(err);
        return std::nullopt;
    }
    // link fails if the name already exists, where rename would replace it, so a key already in
    // place is never overwritten.
    int linked = ::link(temp.c_str(), path.c_str());
    // Saved before unlink can change errno; the EEXIST test below depends on it.
    err = errno;
    ::unlink(temp.c_str());
    if (linked != 0) {
        sodium_memzero(key.data(), key.size());
        if (err != EEXIST) {
            error = "cannot be created: " + files::ErrorText(err);
            return std::nullopt;
        }
        // Another process put its key there first. Ours is dropped and theirs is used, so both
        // seal with the same key; any failure to read it is final here.
        bool missing = false;
        return ReadKeyFile(path, error, missing);
    }
    files::SyncFolderOf(path);  // the new name must outlive a power cut as surely as the data written under it
    Log::Info("PrefsStore: created a new key file " + path);
    return key;
}

// Tries the configured hex key, then the environment variable, then the key file. A malformed key
// in either of the first two ends the search instead of falling through, so a typo cannot lead to
// files being sealed under some other key.
std::optional<PrefsCipher::Key> ResolveKey(const PrefsStoreOptions& options) {
    if (!options.KeyHex.empty()) {
        if (auto key = PrefsCipher::KeyFromHex(options.KeyHex)) return key;
        Log::Error("PrefsStore: the configured key is not 64 hex digits; saving is off");
        return std::nullopt;
    }
    if (options.UseEnvironmentKey) {
        const char* env = std::getenv(PrefsStore::KeyEnvironmentVariable);
        // A variable that is set but empty counts as unset.
        if (env && *env) {
            if (auto key = PrefsCipher::KeyFromHex(env)) return key;
            Log::Error(std::string("PrefsStore: ") + PrefsStore::KeyEnvironmentVariable +
                       " is not 64 hex digits; saving is off");
            return std::nullopt;
        }
    }
    std::string path = options.KeyFilePath.empty() ? DefaultKeyPath(options.Path) : options.KeyFilePath;
    files::RemoveStaleTemps(path);  // a writer killed between its temp file and the link
    std::string error;
    bool missing = false;
    if (auto key = ReadKeyFile(path, error, missing)) return key;
    if (!missing) {
        // Kept, never overwritten: the data it protects may still open with it. Saving goes on
        // under a new key; the old files are kept aside at the first write.
        std::string movedTo, moveError;
        // The move also frees the name. With the bad file still there, the link in CreateKeyFile
        // would fail with EEXIST and the same bad file would be read again.
        if (!files::MoveAsideKeeping(path, ".bad", movedTo, moveError)) {
            Log::Error("PrefsStore: key file " + path + " " + error + " and cannot be moved aside (" + moveError +
                       "); saving is off");
            return std::nullopt;
        }
        Log::Warning("PrefsStore: key file " + path + " " + error + "; kept it as " + movedTo + " and made a new key");
    }
    if (auto key = CreateKeyFile(path, error)) return key;
    Log::Error("PrefsStore: key file " + path + " " + error + "; saving is off");
    return std::nullopt;
}

// Gives the phrase that follows a path in Load's log lines; meant for results whose status is not
// Ok.
std::string Describe(const files::ReadResult& r) {
    return r.Status == files::ReadStatus::Missing ? "is missing" : "could not be read (" + r.Error + ")";
}
}  // namespace

// KeyHex stays empty and UseEnvironmentKey stays true, so the environment variable still takes
// precedence over the key file named here.
PrefsStoreOptions PrefsStoreOptions::InFolder(const std::string& folder) {
    PrefsStoreOptions o;
    o.Path = (std::filesystem::path(folder) / PrefsStore::DefaultFileName).string();
    o.KeyFilePath = (std::filesystem::path(folder) / PrefsStore::DefaultKeyFileName).string();
    return o;
}

PrefsStore::PrefsStore() = default;

// Each early return leaves the cipher null and the source at Memory: the store works, but
// IsPersistent is false and Flush writes nothing.
PrefsStore::PrefsStore(const PrefsStoreOptions& options) : _path(options.Path) {
    if (_path.empty()) return;
    if (!PrefsCipher::Init()) {
        Log::Error("PrefsStore: the crypto library failed to start; saving is off");
        return;
    }
    auto key = ResolveKey(options);
    if (!key) return;
    _cipher = std::make_unique<PrefsCipher>(*key);
    // The cipher has its own copy of the key, so this one is wiped right away.
    sodium_memzero(key->data(), key->size());
    Load();
}

// Clears the process-wide pointer only if it still points here, so a store set later stays
// registered.
PrefsStore::~PrefsStore() {
    Flush();
    if (gInstance == this) gInstance = nullptr;
}

PrefsStore* PrefsStore::Instance() { return gInstance; }
void PrefsStore::SetInstance(PrefsStore* store) { gInstance = store; }

// Authenticates first and parses second, so bytes that fail the tag check never reach the JSON
// reader. `skipped` is set only on success, `error` on failure. The decrypted text is wiped after
// parsing.
bool PrefsStore::Decode(std::string_view file, PrefValues& out, std::string& error, int& skipped) const {
    auto plain = _cipher->Open(file, error);
    if (!plain) return false;
    auto decoded = out.FromJson(*plain);
    sodium_memzero(plain->data(), plain->size());
    if (!decoded.Ok) {
        error = decoded.Error;
        return false;
    }
    skipped = decoded.Skipped;
    return true;
}

void PrefsStore::Load() {
    files::RemoveStaleTemps(_path);
    std::string mainError, backupError;
    int skipped = 0;
    auto reportSkipped = [&](const std::string& path) {
        if (skipped > 0)
            Log::Warning("PrefsStore: skipped " + std::to_string(skipped) + " unreadable entries in " + path);
    };
    auto main = files::ReadFile(_path);
    if (main.Status == files::ReadStatus::Ok) {
        if (Decode(main.Data, _values, mainError, skipped)) {
            _source = Source::Main;
            reportSkipped(_path);
            return;
        }
    } else {
        mainError = Describe(main);
    }
    auto backup = files::ReadFile(BackupPath());
    if (backup.Status == files::ReadStatus::Ok) {
        if (Decode(backup.Data, _values, backupError, skipped)) {
            // Loading the backup does not mark the store dirty, so the main file is replaced only
            // once a value changes.
            _source = Source::Backup;
            Log::Warning("PrefsStore: " + _path + " " + mainError + "; loaded the backup " + BackupPath());
            reportSkipped(BackupPath());
            return;
        }
    } else {
        backupError = Describe(backup);
    }
    _values.Clear();
    _source = Source::Defaults;
    // True unless both files are plainly missing. A missing main file with a damaged backup sets
    // it, and so does a read error, since there is then something on disk worth keeping.
    _unopened = !(main.Status == files::ReadStatus::Missing && backup.Status == files::ReadStatus::Missing);
    if (!_unopened) {
        Log::Info("PrefsStore: no saved prefs at " + _path + "; starting with defaults");
    } else {
        Log::Error("PrefsStore: " + _path + " " + mainError + " and its backup " + backupError +
                   "; starting with defaults");
    }
}

bool PrefsStore::Flush() {
    if (!_dirty) return true;
    // Without a cipher there is nowhere to write; the flag is cleared and the values live on in
    // memory only.
    if (!_cipher) {
        _dirty = false;
        return true;
    }
    // Has to come before the main file is looked at, so that both files are kept under ".unopened"
    // names rather than just the main one under ".bad".
    if (_unopened && !KeepUnopenedAside()) return false;
    // Only a main file that still opens becomes the backup; anything else is kept aside instead so a
    // bad file can never push the good backup out.
    std::string backupPath;
    auto current = files::ReadFile(_path);
    if (current.Status != files::ReadStatus::Missing) {
        // Decoding into a scratch map tests the file on disk without touching the live values. If
        // the store came from the backup because the main file was damaged, this decode fails, the
        // main file is moved aside and backupPath stays empty, leaving the good backup where it
        // is.
        PrefValues scratch;
        std::string why;
        int skipped = 0;
        if (current.Status == files::ReadStatus::Ok && Decode(current.Data, scratch, why, skipped)) {
            backupPath = BackupPath();
        } else {
            std::string error, movedTo;
            if (files::MoveAsideKeeping(_path, ".bad", movedTo, error))
                Log::Info("PrefsStore: kept the unreadable " + _path + " as " + movedTo);
        }
    }
    std::string error;
    if (!files::WriteAtomic(_path, _cipher->Seal(_values.ToJson()), backupPath, error)) {
        // The dirty flag stays set so the next Flush tries again, while _writeFailing limits the
        // log to one error per run of failures.
        if (!_writeFailing) Log::Error("PrefsStore: saving failed: " + error);
        _writeFailing = true;
        return false;
    }
    if (_writeFailing) Log::Info("PrefsStore: saving to " + _path + " works again");
    _writeFailing = false;
    _dirty = false;
    return true;
}

bool PrefsStore::KeepUnopenedAside() {
    // Neither file opened with this key (a lost or replaced key, or both damaged). Whatever is there
    // may still open with the old key, so none of it is written over or rotated away.
    std::string kept;
    // If the main file moves but the backup does not, _unopened stays true. The next Flush comes
    // back here, skips the main path because nothing exists there, and retries the backup.
    for (const std::string& p : {_path, BackupPath()}) {
        if (!files::Exists(p)) continue;
        std::string movedTo, error;
        if (!files::MoveAsideKeeping(p, ".unopened", movedTo, error)) {
            if (!_writeFailing) Log::Error("PrefsStore: saving failed: " + error);
            _writeFailing = true;
            return false;
        }
        kept += (kept.empty() ? "" : ", ") + p + " as " + movedTo;
    }
    if (!kept.empty()) Log::Warning("PrefsStore: kept what this key cannot open aside (" + kept + "); new progress is saved from now on");
    _unopened = false;
    return true;
}

// Storing what is already there leaves the dirty flag alone, so repeated identical sets cause no
// write.
void PrefsStore::Set(std::string_view key, PrefValues::Value value) {
    if (_values.Set(key, std::move(value))) _dirty = true;
}

// The getters match the stored type exactly and never convert: if the key holds the float 2.5,
// GetInt(key, 7) returns 7.
int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    auto* v = _values.Find(key);
    auto* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}
float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    auto* v = _values.Find(key);
    auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}
std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto* v = _values.Find(key);
    auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}
bool PrefsStore::GetBool(std::string_view key, bool defaultValue) const {
    auto* v = _values.Find(key);
    auto* b = v ? std::get_if<bool>(v) : nullptr;
    return b ? *b : defaultValue;
}
// Naming the alternative fixes the stored type, which the getters and the JSON form rely on.
void PrefsStore::SetInt(std::string_view key, int value) { Set(key, PrefValues::Value(std::in_place_type<int>, value)); }
void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, PrefValues::Value(std::in_place_type<float>, value));
}
// Builds a std::string from the view, so the stored value does not depend on the caller's buffer.
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, PrefValues::Value(std::in_place_type<std::string>, value));
}
void PrefsStore::SetBool(std::string_view key, bool value) {
    Set(key, PrefValues::Value(std::in_place_type<bool>, value));
}
bool PrefsStore::HasKey(std::string_view key) const { return _values.Find(key) != nullptr; }
void PrefsStore::DeleteKey(std::string_view key) {
    if (_values.Erase(key)) _dirty = true;
}
// Only empties the map. The files stay until the next Flush, which writes an empty set of values
// rather than deleting anything.
void PrefsStore::DeleteAll() {
    if (_values.Clear()) _dirty = true;
}

}  // namespace platform
