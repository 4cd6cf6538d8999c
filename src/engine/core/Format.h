#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
template <class T>
std::string ToText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_floating_point_v<T>) {
        // Shortest text that reads back to the same value, like the game's number formatting.
        std::ostringstream o;
        o.precision(std::is_same_v<T, float> ? 7 : 15);
        o << v;
        return o.str();
    } else {
        std::ostringstream o;
        o << v;
        return o.str();
    }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

/// Composite formatting with positional holes: Format("{0}/{1}", a, b). "{{" and "}}" are literal braces.
template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    return detail::FormatIndexed(pattern, {detail::ToText(args)...});
}

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
bool Contains(std::string_view text, std::string_view part);
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace engine
