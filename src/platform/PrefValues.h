#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

/// The typed key → value map behind PrefsStore and PlainPrefs, with its JSON form
/// `{"key": {"t": "int", "v": 3}, ...}` so a value reads back with the type it was set with.
class PrefValues {
public:
    using Value = std::variant<int, float, std::string, bool>;

    /// Result of reading the JSON form.
    struct Decoded {
        bool Ok = false;     ///< false: not JSON or not an object (Error says which)
        std::string Error;
        int Skipped = 0;     ///< entries dropped because their type or value was unreadable
    };

    /// The value at key, or nullptr.
    const Value* Find(std::string_view key) const;
    /// Stores a value; true if that changed anything.
    bool Set(std::string_view key, Value value);
    /// True if the key was there.
    bool Erase(std::string_view key);
    /// True if anything was there.
    bool Clear();
    size_t Size() const { return _values.size(); }

    /// The JSON form (compact; invalid UTF-8 in strings is replaced, never thrown).
    std::string ToJson() const;
    /// Replaces the contents with the JSON form in `text`. On failure the contents are left empty.
    Decoded FromJson(std::string_view text);

private:
    std::map<std::string, Value, std::less<>> _values;
};

}  // namespace platform
