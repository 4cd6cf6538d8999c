#pragma once
#include <optional>
#include <string>
#include <utility>

namespace engine {

/// A loaded value or the reason it failed (file and place named), for the input loaders.
template <class T>
class InputLoadResult {
public:
    static InputLoadResult Ok(T value) {
        InputLoadResult r;
        r._value = std::move(value);
        return r;
    }
    static InputLoadResult Fail(std::string error) {
        InputLoadResult r;
        r._error = std::move(error);
        return r;
    }
    explicit operator bool() const { return _value.has_value(); }
    bool HasValue() const { return _value.has_value(); }
    T& Value() { return *_value; }
    const T& Value() const { return *_value; }
    T& operator*() { return *_value; }
    T* operator->() { return &*_value; }
    /// Empty when loaded.
    const std::string& Error() const { return _error; }

private:
    std::optional<T> _value;
    std::string _error;
};

}  // namespace engine
