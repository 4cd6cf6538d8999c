/*
 * Keeps typed settings in memory and mirrors them to a JSON file. The constructor loads the file
 * or else its backup; the setters and deletes only change memory and raise _dirty, and Flush, also
 * run by the destructor, writes when that flag is set. A damaged file must not replace a good
 * backup, so _fileBad remembers a main file that could not be used, and Flush reads the file on
 * disk again before making it the backup.
 */
#include "platform/PlainPrefs.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "platform/Files.h"

namespace platform {
using engine::Log;

PlainPrefs::PlainPrefs() = default;

PlainPrefs::PlainPrefs(std::string path) : _path(std::move(path)) {
    if (!_path.empty()) Load();
}

namespace {
PlainPrefs* g_plainInstance = nullptr;
}

PlainPrefs* PlainPrefs::Instance() { return g_plainInstance; }
void PlainPrefs::SetInstance(PlainPrefs* prefs) { g_plainInstance = prefs; }

PlainPrefs::~PlainPrefs() {
    Flush();
    if (g_plainInstance == this) g_plainInstance = nullptr;
}

namespace {
// Why `file` gives no values, or "" when `values` now holds them.
std::string ReadInto(const files::ReadResult& file, PrefValues& values, int& skipped) {
    // The phrases are worded to follow a file's name in a log line.
    if (file.Status == files::ReadStatus::Missing) return "is missing";
    if (file.Status == files::ReadStatus::Failed) return "could not be read (" + file.Error + ")";
    if (file.Data.empty()) return "is empty";
    auto decoded = values.FromJson(file.Data);
    if (!decoded.Ok) return decoded.Error;
    skipped = decoded.Skipped;
    return {};
}
}  // namespace

std::string PlainPrefs::BackupPath() const { return _path + ".bak"; }

void PlainPrefs::Load() {
    files::RemoveStaleTemps(_path);
    int skipped = 0;
    auto main = files::ReadFile(_path, engine::limits::SaveBytes);
    std::string why = ReadInto(main, _values, skipped);
    // With both files missing, neither branch runs and the defaults apply without a log line.
    if (why.empty()) {
        _loadedFromFile = true;
    } else if (main.Status != files::ReadStatus::Missing || files::Exists(BackupPath())) {
        // A missing main file leaves nothing to preserve; one that exists but cannot be used is
        // marked, and the next Flush that writes moves it aside first.
        _fileBad = main.Status != files::ReadStatus::Missing;
        std::string backupWhy = ReadInto(files::ReadFile(BackupPath(), engine::limits::SaveBytes), _values, skipped);
        if (backupWhy.empty()) {
            _loadedFromFile = true;
            Log::Warning("PlainPrefs: " + _path + " " + why + "; loaded the backup " + BackupPath());
        } else {
            _values.Clear();
            Log::Warning("PlainPrefs: " + _path + " " + why + " and its backup " + backupWhy + "; using defaults");
        }
    }
    if (skipped > 0)
        Log::Warning("PlainPrefs: skipped " + std::to_string(skipped) + " unreadable entries in " + _path);
}

bool PlainPrefs::Flush() {
    if (!_dirty) return true;
    if (_path.empty()) {
        _dirty = false;
        return true;
    }
    std::string error;
    // Moving the bad file away also leaves nothing at _path to rotate, so the existing backup
    // survives this write.
    if (_fileBad && files::Exists(_path)) {
        std::string movedTo;
        if (!files::MoveAsideKeeping(_path, ".bad", movedTo, error)) {
            // Logged once per run of failures: _writeFailing silences repeats until a write
            // succeeds.
            if (!_writeFailing) Log::Error("PlainPrefs: " + error);
            _writeFailing = true;
            return false;
        }
        Log::Info("PlainPrefs: kept the unreadable " + _path + " as " + movedTo);
    }
    _fileBad = false;
    // The file on disk becomes the backup only while it still reads (it is what we wrote last).
    std::string backupPath;
    if (files::Exists(_path)) {
        // Decoded into a scratch store so that the check leaves the unsaved values in _values
        // alone.
        PrefValues scratch;
        int skipped = 0;
        if (ReadInto(files::ReadFile(_path, engine::limits::SaveBytes), scratch, skipped).empty()) backupPath = BackupPath();
    }
    if (!files::WriteAtomic(_path, _values.ToJson(), backupPath, error)) {
        if (!_writeFailing) Log::Error("PlainPrefs: saving failed: " + error);
        _writeFailing = true;
        // _dirty stays set, so the next Flush tries again.
        return false;
    }
    if (_writeFailing) Log::Info("PlainPrefs: saving to " + _path + " works again");
    _writeFailing = false;
    _dirty = false;
    return true;
}

void PlainPrefs::Set(std::string_view key, PrefValues::Value value) {
    // Storing an equal value does not mark the store, so a later Flush does not rewrite the file
    // for it.
    if (_values.Set(key, std::move(value))) _dirty = true;
}

int PlainPrefs::GetInt(std::string_view key, int defaultValue) const {
    auto* v = _values.Find(key);
    // get_if gives null for another type and nothing is converted: a stored float 2.0 read with
    // GetInt yields the default.
    auto* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : defaultValue;
}
float PlainPrefs::GetFloat(std::string_view key, float defaultValue) const {
    auto* v = _values.Find(key);
    auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}
std::string PlainPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto* v = _values.Find(key);
    auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}
void PlainPrefs::SetInt(std::string_view key, int value) { Set(key, PrefValues::Value(std::in_place_type<int>, value)); }
void PlainPrefs::SetFloat(std::string_view key, float value) {
    Set(key, PrefValues::Value(std::in_place_type<float>, value));
}
void PlainPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, PrefValues::Value(std::in_place_type<std::string>, value));
}
bool PlainPrefs::HasKey(std::string_view key) const { return _values.Find(key) != nullptr; }
void PlainPrefs::DeleteKey(std::string_view key) {
    if (_values.Erase(key)) _dirty = true;
}
void PlainPrefs::DeleteAll() {
    // Clearing an already empty store is no change and causes no write.
    if (_values.Clear()) _dirty = true;
}

}  // namespace platform
