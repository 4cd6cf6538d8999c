/*
 * Fills numbered holes in a pattern from arguments already turned into text, and offers small
 * string helpers. The helpers work byte by byte and return new strings.
 */
#include "engine/core/Format.h"

#include <cctype>

namespace engine {
namespace detail {
// Copies the pattern in one pass. A hole that is empty, not all digits or beyond the last argument
// stays in the output as written: with one argument "x", "{0} {1} {a}" becomes "x {1} {a}".
// Inserted text is not scanned again, so braces inside an argument are harmless.
std::string FormatIndexed(std::string_view p, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(p.size() + 16);
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        // Doubled braces are tested before holes, so "{{0}}" gives the literal "{0}".
        if (c == '{' && i + 1 < p.size() && p[i + 1] == '{') { out += '{'; ++i; continue; }
        if (c == '}' && i + 1 < p.size() && p[i + 1] == '}') { out += '}'; ++i; continue; }
        if (c == '{') {
            size_t close = p.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inside = p.substr(i + 1, close - i - 1);
                size_t idx = 0;
                bool ok = !inside.empty();
                for (char d : inside) {
                    if (!std::isdigit(static_cast<unsigned char>(d))) { ok = false; break; }
                    idx = idx * 10 + static_cast<size_t>(d - '0');
                }
                if (ok && idx < args.size()) {
                    out += args[idx];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}
}  // namespace detail

std::string ToUpper(std::string_view t) {
    std::string s(t);
    // The unsigned char cast matters: toupper is undefined for negative values other than EOF.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string ToLower(std::string_view t) {
    std::string s(t);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty search text matches at every position, so the loop below would not end.
    if (from.empty()) return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Continue behind the inserted text, so replacing "a" with "aa" terminates.
        pos += to.size();
    }
    return text;
}
}  // namespace engine
