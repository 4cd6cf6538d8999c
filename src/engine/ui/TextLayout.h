#pragma once
#include <vector>

#include "engine/ui/RichText.h"

namespace engine {
class FontAtlas;

/// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// One placed glyph: pixel rectangle relative to the text box's top-left corner (y down).
struct LaidGlyph {
    Vec2 Min, Max;
    FontAtlas* Atlas = nullptr;
    int AtlasX = 0, AtlasY = 0, Width = 0, Height = 0;
    Color Tint;
};

/// Caret stop before a code point (and one after the last): pixels, y down from the box top.
struct CaretStop {
    float X = 0, Top = 0, Height = 0;
};

/// Result of placing styled runs in a box.
struct TextLayoutResult {
    std::vector<LaidGlyph> Glyphs;
    std::vector<CaretStop> Carets;  ///< one per code point plus the end
    Vec2 Size{0, 0};                ///< widest line and total height, px
    int LineCount = 0;
};

/// Places styled runs: line breaks at '\n', word wrapping at spaces (a word longer than the
/// line breaks between letters), kerning within a style, alignment in the box.
class TextLayout {
public:
    struct Settings {
        float PixelsPerUnit = 1;   ///< run sizes are canvas units; glyphs bake at size × this
        Vec2 Box{0, 0};            ///< px; the wrap width and the alignment area
        bool Wrap = true;
        TextAnchor Alignment = TextAnchor::UpperLeft;
        float LineSpacing = 1;     ///< multiple of the line height
    };
    static TextLayoutResult Layout(const std::vector<TextRun>& runs, const Settings& settings);
    /// Size in canvas units of runs laid out without a box (or wrapped at maxWidth units when > 0).
    static Vec2 Measure(const std::vector<TextRun>& runs, float maxWidth = 0, float pixelsPerUnit = 1);
};

}  // namespace engine
