#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/PrefValues.h"

namespace platform {

class PrefsCipher;

/// Where a PrefsStore keeps its file and finds its key.
struct PrefsStoreOptions {
    std::string Path;         ///< the prefs file; empty keeps the store in memory only
    std::string KeyHex;       ///< 64 hex digits; empty → $WRECKPARK_PREFS_KEY, else the key file
    std::string KeyFilePath;  ///< empty → "prefs.key" next to Path
    bool UseEnvironmentKey = true;  ///< read $WRECKPARK_PREFS_KEY when KeyHex is empty

    /// Options for the default file names inside a save folder.
    static PrefsStoreOptions InFolder(const std::string& folder);
};

/// The player's saved state: typed values with defaults in one encrypted, authenticated file.
/// Sets only mark the store dirty; Flush writes (the app calls it at the end of the frame and on pause,
/// focus loss and exit). A bad main file falls back to the backup, then to defaults, and is never
/// rotated into the backup slot; when neither file opens (a lost key) both are kept aside under new
/// names before anything is written. Main thread only.
class PrefsStore {
public:
    /// Where the current values came from.
    enum class Source { Memory, Defaults, Main, Backup };

    static constexpr const char* DefaultFileName = "prefs.dat";
    static constexpr const char* DefaultKeyFileName = "prefs.key";
    static constexpr const char* KeyEnvironmentVariable = "WRECKPARK_PREFS_KEY";

    /// An in-memory store (tests, or when no save folder is usable): Flush writes nothing.
    PrefsStore();
    /// Opens (or starts) the file at options.Path; problems are logged, never thrown.
    explicit PrefsStore(const PrefsStoreOptions& options);
    /// Flushes pending sets.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The value at key, or defaultValue if the key is unset or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    /// Stores a value (replacing any type at key); marks the store dirty if it changed.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void SetBool(std::string_view key, bool value);
    /// True if the key holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// Removes one key / every key (written on the next Flush).
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the values if anything changed since the last write. False if the write failed
    /// (logged once per run of failures; the store stays dirty and retries on the next call).
    bool Flush();
    bool IsDirty() const { return _dirty; }
    /// False for in-memory stores and when no usable key was found (nothing is written then).
    bool IsPersistent() const { return _cipher != nullptr; }
    Source LoadedFrom() const { return _source; }
    const std::string& Path() const { return _path; }
    std::string BackupPath() const { return _path + ".bak"; }
    /// Where an unreadable main file is kept when it gets replaced.
    std::string BadPath() const { return _path + ".bad"; }

    /// The process-wide store the app set up (may be null).
    static PrefsStore* Instance();
    static void SetInstance(PrefsStore* store);

private:
    void Load();
    void Set(std::string_view key, PrefValues::Value value);
    bool Decode(std::string_view file, PrefValues& out, std::string& error, int& skipped) const;
    bool KeepUnopenedAside();

    std::string _path;
    std::unique_ptr<PrefsCipher> _cipher;
    PrefValues _values;
    Source _source = Source::Memory;
    bool _dirty = false;
    bool _writeFailing = false;
    bool _unopened = false;  ///< files were there but none opened: keep them aside before the first write
};

}  // namespace platform
