#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A stretch of text with one style.
struct TextRun {
    std::u32string Text;
    float Size = 14;  ///< canvas units
    Color Tint = Color::White();
    bool Bold = false;
    bool operator==(const TextRun&) const = default;
};

/// Parses the label markup: <size=N>..</size>, <color=#rrggbb> or #rrggbbaa (or a few colour
/// names)..</color>, <b>..</b>. Tags nest; a tag that does not parse, or a closing tag with no
/// matching opener, is kept as literal text. Runs of equal style are merged.
class RichText {
public:
    static std::vector<TextRun> Parse(std::string_view text, float size, const Color& color, bool bold);
    /// One run holding the whole text (markup off).
    static std::vector<TextRun> Plain(std::string_view text, float size, const Color& color, bool bold);
    /// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name; false when it does not parse.
    static bool ParseColor(std::string_view text, Color& out);
};

}  // namespace engine
