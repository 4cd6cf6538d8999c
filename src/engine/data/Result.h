#pragma once
#include <optional>
#include <string>
#include <utility>

namespace engine {

/// The error half of a Result: one line naming file, node path and field where that applies.
struct Failure {
    std::string Message;
};
inline Failure Fail(std::string message) { return Failure{std::move(message)}; }

/// A value or an error message; loaders return these instead of throwing.
template <class T>
class Result {
public:
    Result(T value) : _value(std::move(value)) {}
    Result(Failure f) : _error(std::move(f.Message)) {}

    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Value() & { return *_value; }
    const T& Value() const& { return *_value; }
    T&& Value() && { return std::move(*_value); }
    T* operator->() { return &*_value; }
    const T* operator->() const { return &*_value; }
    /// Empty when Ok().
    const std::string& Error() const { return _error; }

private:
    std::optional<T> _value;
    std::string _error;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Failure f) : _ok(false), _error(std::move(f.Message)) {}
    bool Ok() const { return _ok; }
    explicit operator bool() const { return _ok; }
    const std::string& Error() const { return _error; }

private:
    bool _ok = true;
    std::string _error;
};

}  // namespace engine
