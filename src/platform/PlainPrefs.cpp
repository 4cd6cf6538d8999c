#include "platform/PlainPrefs.h"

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

void PlainPrefs::Load() {
    files::RemoveStaleTemps(_path);
    auto file = files::ReadFile(_path);
    if (file.Status == files::ReadStatus::Missing) return;
    std::string why;
    if (file.Status == files::ReadStatus::Failed) {
        why = "could not be read (" + file.Error + ")";
    } else if (file.Data.empty()) {
        why = "is empty";
    } else {
        auto decoded = _values.FromJson(file.Data);
        if (decoded.Ok) {
            _loadedFromFile = true;
            if (decoded.Skipped > 0)
                Log::Warning("PlainPrefs: skipped " + std::to_string(decoded.Skipped) + " unreadable entries in " + _path);
            return;
        }
        why = decoded.Error;
    }
    _fileBad = true;
    Log::Warning("PlainPrefs: " + _path + " " + why + "; using defaults");
}

bool PlainPrefs::Flush() {
    if (!_dirty) return true;
    if (_path.empty()) {
        _dirty = false;
        return true;
    }
    std::string error;
    if (_fileBad && files::Exists(_path)) {
        if (!files::MoveAside(_path, _path + ".bad", error)) {
            Log::Error("PlainPrefs: " + error);
            return false;
        }
        Log::Info("PlainPrefs: kept the unreadable " + _path + " as " + _path + ".bad");
    }
    _fileBad = false;
    if (!files::WriteAtomic(_path, _values.ToJson(), {}, error)) {
        if (!_writeFailing) Log::Error("PlainPrefs: saving failed: " + error);
        _writeFailing = true;
        return false;
    }
    _writeFailing = false;
    _dirty = false;
    return true;
}

void PlainPrefs::Set(std::string_view key, PrefValues::Value value) {
    if (_values.Set(key, std::move(value))) _dirty = true;
}

int PlainPrefs::GetInt(std::string_view key, int defaultValue) const {
    auto* v = _values.Find(key);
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
    if (_values.Clear()) _dirty = true;
}

}  // namespace platform
