/*
 * Breaks styled text into lines and places glyphs and caret stops, in pixels with y growing down
 * from the top of the box. The runs are first flattened into one cell per code point; lines are
 * then ranges over those cells, and a second pass aligns them and emits quads. Cell indexes equal
 * code point indexes, which is what lets a caret be looked up by position in the text.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"

namespace engine {
namespace {

struct Cell {
    char32_t Cp;
    FontAtlas* Atlas;
    Color Tint;
    float Advance;  // including kerning with the previous cell
};

struct Line {
    size_t Begin, End;  // cells [Begin, End)
    float Width;        // without trailing spaces
    float Ascent, Descent, Height;
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

TextLayoutResult TextLayout::Layout(const std::vector<TextRun>& runs, const Settings& s) {
    TextLayoutResult out;
    std::vector<Cell> cells;
    FontAtlas* firstAtlas = nullptr;
    for (const TextRun& run : runs) {
        // Size 14 at 1.5 pixels per unit asks for a 21 pixel atlas. The minimum of 1 covers tiny
        // sizes.
        int px = std::max(1, static_cast<int>(std::lround(run.Size * s.PixelsPerUnit)));
        FontAtlas* atlas = FontLibrary::Instance().Face(run.Bold).AtlasFor(px);
        if (!firstAtlas) firstAtlas = atlas;
        for (char32_t cp : run.Text) {
            float adv = 0;
            if (atlas && cp != '\n') {
                adv = atlas->Glyph(cp).Advance;
                // Kerning applies just within one atlas, so there is none across a change of size
                // or face.
                if (!cells.empty() && cells.back().Atlas == atlas) adv += atlas->Kerning(cells.back().Cp, cp);
            }
            // Newlines get a cell too, with no advance, to keep the indexes aligned with the text.
            cells.push_back({cp, atlas, run.Tint, adv});
        }
    }
    // Text without runs also ends here and gets a single caret stop.
    if (!firstAtlas) {
        // No usable face: nothing to draw, but keep caret stops so editing still works.
        out.Carets.resize(cells.size() + 1);
        return out;
    }

    // Greedy line breaking.
    std::vector<Line> lines;
    // Zero stands for no width limit.
    const float maxWidth = s.Wrap && s.Box.x > 0 ? s.Box.x : 0;
    size_t begin = 0;
    // The test includes cells.size() so that empty space after a final newline becomes a line. For
    // "a\n" the second pass starts at 2 and adds an empty line for the caret.
    while (begin <= cells.size()) {
        float pen = 0;
        size_t i = begin, breakAt = SIZE_MAX;
        // Unless a break is found, next lies past the end, which stops the outer loop.
        size_t end = cells.size(), next = cells.size() + 1;
        for (; i < cells.size(); ++i) {
            const Cell& c = cells[i];
            if (c.Cp == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            if (IsSpace(c.Cp)) breakAt = i;
            // Spaces may hang over the edge instead of breaking. The i > begin test puts at least
            // one cell on a line; without it, a glyph wider than the box would loop forever.
            if (maxWidth > 0 && pen + c.Advance > maxWidth && i > begin && !IsSpace(c.Cp)) {
                // With width 50 and advances of 10, "abc defg" overflows at 'e', so the line ends
                // at the space and the next starts at 'd'. A word with no earlier space is split
                // before the cell that doesn't fit.
                if (breakAt != SIZE_MAX && breakAt > begin) {
                    end = breakAt;
                    next = breakAt + 1;  // the space that broke the line is dropped
                } else {
                    end = i;
                    next = i;
                }
                break;
            }
            pen += c.Advance;
        }
        Line line{begin, end, 0, 0, 0, 0};
        float w = 0, trimmed = 0;
        for (size_t k = begin; k < end; ++k) {
            w += cells[k].Advance;
            // Width stops at the last visible cell, so trailing spaces don't shift centred or
            // right-aligned text.
            if (!IsSpace(cells[k].Cp)) trimmed = w;
        }
        line.Width = trimmed;
        // Line metrics from the largest style on the line (an empty line uses the style of its break).
        size_t metricsFrom = begin, metricsTo = std::max(end, std::min(begin + 1, cells.size()));
        FontAtlas* fallback = firstAtlas;
        for (size_t k = metricsFrom; k < metricsTo; ++k) {
            // A run whose face has no atlas borrows the metrics of the first one found.
            FontAtlas* a = cells[k].Atlas ? cells[k].Atlas : fallback;
            line.Ascent = std::max(line.Ascent, a->Ascent());
            line.Descent = std::min(line.Descent, a->Descent());
            line.Height = std::max(line.Height, a->LineHeight());
        }
        // Reached for an empty line after the last cell, which has nothing to measure.
        if (line.Height == 0) {
            line.Ascent = fallback->Ascent();
            line.Descent = fallback->Descent();
            line.Height = fallback->LineHeight();
        }
        lines.push_back(line);
        if (next > cells.size()) break;
        begin = next;
    }

    float spacing = s.LineSpacing > 0 ? s.LineSpacing : 1.0f;
    float total = 0, widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The last line counts its ascent and descent without spacing. Two lines of height 20,
        // ascent 15 and descent -5 at spacing 1.5 total 30 + 20 = 50.
        total += i + 1 < lines.size() ? lines[i].Height * spacing : lines[i].Ascent - lines[i].Descent;
        widest = std::max(widest, lines[i].Width);
    }
    out.Size = {widest, total};
    out.LineCount = static_cast<int>(lines.size());

    // Relies on TextAnchor being ordered in rows of three: value 5 gives column 2, row 1, so right
    // and middle.
    int column = static_cast<int>(s.Alignment) % 3, row = static_cast<int>(s.Alignment) / 3;
    // Text taller than the box gets a negative start when centred or bottom-aligned and spills
    // over the top.
    float y = row == 0 ? 0 : row == 1 ? (s.Box.y - total) * 0.5f : s.Box.y - total;
    // One stop more than there are cells, for the caret after the last character.
    out.Carets.assign(cells.size() + 1, CaretStop{});
    for (const Line& line : lines) {
        float x = column == 0 ? 0 : column == 1 ? (s.Box.x - line.Width) * 0.5f : s.Box.x - line.Width;
        float baseline = y + line.Ascent;
        float caretHeight = line.Ascent - line.Descent;
        // Cells dropped at a wrap still get a caret stop at the line end.
        size_t stopEnd = line.End < cells.size() && IsSpace(cells[line.End].Cp) ? line.End + 1 : line.End;
        for (size_t k = line.Begin; k < line.End; ++k) {
            const Cell& c = cells[k];
            out.Carets[k] = {x, y, caretHeight};
            if (c.Atlas) {
                const GlyphInfo& g = c.Atlas->Glyph(c.Cp);
                // Glyphs without pixels add no quad but still advance the pen.
                if (g.Width > 0) {
                    LaidGlyph lg;
                    lg.Min = {x + g.OffsetX, baseline + g.OffsetY};
                    lg.Max = lg.Min + Vec2(static_cast<float>(g.Width), static_cast<float>(g.Height));
                    lg.Atlas = c.Atlas;
                    lg.AtlasX = g.AtlasX;
                    lg.AtlasY = g.AtlasY;
                    lg.Width = g.Width;
                    lg.Height = g.Height;
                    lg.Tint = c.Tint;
                    out.Glyphs.push_back(lg);
                }
            }
            x += c.Advance;
        }
        for (size_t k = line.End; k < stopEnd && k <= cells.size(); ++k) out.Carets[k] = {x, y, caretHeight};
        // Also covers newlines and the end of the text. When a word was split, the next line's
        // loop overwrites this stop, so the caret shows at the start of that line.
        if (line.End < out.Carets.size()) out.Carets[line.End] = {x, y, caretHeight};
        y += line.Height * spacing;
    }
    return out;
}

Vec2 TextLayout::Measure(const std::vector<TextRun>& runs, float maxWidth, float pixelsPerUnit) {
    if (pixelsPerUnit <= 0) pixelsPerUnit = 1;
    Settings s;
    s.PixelsPerUnit = pixelsPerUnit;
    s.Box = {maxWidth > 0 ? maxWidth * pixelsPerUnit : 0, 0};
    s.Wrap = maxWidth > 0;
    // Box height and alignment affect positions but not Size, so leaving them unset is fine here.
    // The division returns to canvas units.
    return Layout(runs, s).Size / pixelsPerUnit;
}

}  // namespace engine
