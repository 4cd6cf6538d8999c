/*
 * Converts between UTF-8 bytes and code points without ever failing: bad input turns into U+FFFD
 * in both directions. Decode checks each sequence's length, range and shortest form; Encode is a
 * loop over Append, and Length counts what Decode returns, so a replacement character counts as
 * one.
 */
#include "engine/ui/Utf8.h"

namespace engine::utf8 {

std::u32string Decode(std::string_view s) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is an upper bound and the string
    // never regrows.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, minimum = 0;
        // The lead byte gives the length and the top bits; minimum is the smallest value that
        // needs that length. For C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; minimum = 0x80; }
        else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; minimum = 0x800; }
        else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; minimum = 0x10000; }
        else {
            // A stray continuation byte or an impossible lead byte costs one replacement and one
            // byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        int got = 1;
        while (got < len && i + got < s.size() && (static_cast<unsigned char>(s[i + got]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + got]) & 0x3F);
            ++got;
        }
        if (got < len) {
            // A truncated sequence: replace what was read and resync on the next byte.
            out.push_back(0xFFFD);
            // Skips only the bytes that matched: E2 82 41 gives U+FFFD and then 'A', because 41 is
            // read again as a new start.
            i += got;
            continue;
        }
        // Catches overlong forms too: C0 80 decodes to 0, below the minimum 0x80, and becomes a
        // single U+FFFD.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(cp);
        i += len;
    }
    return out;
}

void Append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(std::u32string_view cps) {
    std::string out;
    // Only a lower bound, exact for ASCII; longer sequences let the string grow.
    out.reserve(cps.size());
    for (char32_t c : cps) Append(out, c);
    return out;
}

size_t Length(std::string_view text) { return Decode(text).size(); }

}  // namespace engine::utf8
