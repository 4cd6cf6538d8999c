#pragma once
#include <string>
#include <string_view>

namespace engine::utf8 {

/// Code points of UTF-8 text; malformed, overlong or surrogate sequences read as U+FFFD.
std::u32string Decode(std::string_view text);
/// UTF-8 of code points (invalid ones written as U+FFFD).
std::string Encode(std::u32string_view codePoints);
void Append(std::string& out, char32_t codePoint);
/// Number of code points.
size_t Length(std::string_view text);

}  // namespace engine::utf8
