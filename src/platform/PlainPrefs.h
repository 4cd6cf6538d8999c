#pragma once
#include <string>
#include <string_view>

#include "platform/PrefValues.h"

namespace platform {

/// Settings that need no protection (int, float, string) in a plain JSON file of the same typed form as
/// PrefsStore. Writes are atomic and keep the previous good file as "<path>.bak"; an unreadable file
/// falls back to the backup, then to defaults, with a log line, and is kept as "<path>.bad[.N]" when
/// first replaced. Main thread only.
class PlainPrefs {
public:
    /// An in-memory store: Flush writes nothing.
    PlainPrefs();
    /// Reads the file at path (missing is fine: defaults).
    explicit PlainPrefs(std::string path);
    /// Flushes pending sets.
    ~PlainPrefs();
    PlainPrefs(const PlainPrefs&) = delete;
    PlainPrefs& operator=(const PlainPrefs&) = delete;

    /// The value at key, or defaultValue if the key is unset or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    /// Stores a value (replacing any type at key); marks the store dirty if it changed.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    /// Removes one key / every key (written on the next Flush).
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes if anything changed since the last write; false if the write failed (stays dirty).
    bool Flush();
    bool IsDirty() const { return _dirty; }
    /// True if the values came from the file (false: defaults or in memory).
    bool LoadedFromFile() const { return _loadedFromFile; }
    const std::string& Path() const { return _path; }
    std::string BackupPath() const;

    /// The process-wide settings store the app set up (may be null, e.g. in tests).
    static PlainPrefs* Instance();
    static void SetInstance(PlainPrefs* prefs);

private:
    void Load();
    void Set(std::string_view key, PrefValues::Value value);

    std::string _path;
    PrefValues _values;
    bool _dirty = false;
    bool _loadedFromFile = false;
    bool _fileBad = false;
    bool _writeFailing = false;
};

}  // namespace platform
