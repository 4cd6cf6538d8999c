/*
 * Lays out a label in pixels, caches the result and draws it in canvas units. Prepare rebuilds the
 * layout when its key changes; CaretAt and Populate both go through it, then divide by the item's
 * scale and flip y, because layout runs down from the top while the rectangle is y-up.
 */
#include "engine/ui/Text.h"

#include "engine/ui/DrawListBuilder.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiItem.h"

namespace engine {

std::vector<TextRun> Text::Runs() const {
    // Glyph colour carries the label colour; the tint and group alpha are applied on emit.
    return RichText ? RichText::Parse(Content, FontSize, engine::Color::White(), Bold)
                    : RichText::Plain(Content, FontSize, engine::Color::White(), Bold);
}

// One pixel per unit makes the measured pixels equal canvas units.
Vec2 Text::PreferredSize(float width) const { return TextLayout::Measure(Runs(), width, 1.0f); }

Text::Key Text::MakeKey(const UiItem& item) const {
    // The label's own tint and alpha are left out, so fading or recolouring it doesn't force a new
    // layout. A new font generation does.
    return {Content,  FontSize, item.Scale, LineSpacing, item.Rect.Size(), engine::Color::White(), Bold, Wrap, RichText,
            Alignment, FontLibrary::Instance().Generation()};
}

const TextLayoutResult& Text::Prepare(const UiItem& item) {
    Key key = MakeKey(item);
    if (_hasLayout && key == _key) return _layout;
    TextLayout::Settings s;
    // CaretAt and Populate use the same fallback of 1; the three must agree or glyphs and carets
    // drift apart.
    s.PixelsPerUnit = item.Scale > 0 ? item.Scale : 1.0f;
    s.Box = item.Rect.Size() * s.PixelsPerUnit;
    s.Wrap = Wrap;
    s.Alignment = Alignment;
    s.LineSpacing = LineSpacing;
    _layout = TextLayout::Layout(Runs(), s);
    _key = std::move(key);
    _hasLayout = true;
    return _layout;
}

bool Text::CaretAt(const UiItem& item, size_t index, Vec2& bottom, float& height) {
    const auto& l = Prepare(item);
    if (l.Carets.empty()) return false;
    // An index past the end uses the last stop.
    const CaretStop& c = l.Carets[std::min(index, l.Carets.size() - 1)];
    float s = item.Scale > 0 ? item.Scale : 1.0f;
    // With a rectangle from 0 to 100, scale 2, Top 10 and Height 30, the bottom is 100 - 40 / 2 =
    // 80 and the height 15.
    bottom = {item.Rect.X + c.X / s, item.Rect.Y + item.Rect.Height - (c.Top + c.Height) / s};
    height = c.Height / s;
    return true;
}

void Text::Populate(DrawListBuilder& out, const UiItem& item) {
    engine::Color base = FinalColor(item.Group.Alpha);
    // An invisible label returns before any layout work.
    if (base.a <= 0) return;
    const auto& l = Prepare(item);
    float s = item.Scale > 0 ? item.Scale : 1.0f;
    const float top = item.Rect.Y + item.Rect.Height;
    for (const LaidGlyph& g : l.Glyphs) {
        const Image2D& atlas = g.Atlas->Atlas();
        // Texture coordinates now, not at layout time: the atlas may have grown since.
        float w = static_cast<float>(atlas.Width), h = static_cast<float>(atlas.Height);
        Vec4 uv{g.AtlasX / w, g.AtlasY / h, (g.AtlasX + g.Width) / w, (g.AtlasY + g.Height) / h};
        // Max.y is the glyph's lower edge in layout, so after the flip it supplies the minimum y.
        UiRect r = UiRect::FromMinMax({item.Rect.X + g.Min.x / s, top - g.Max.y / s},
                                      {item.Rect.X + g.Max.x / s, top - g.Min.y / s});
        engine::Color c{base.r * g.Tint.r, base.g * g.Tint.g, base.b * g.Tint.b, base.a * g.Tint.a};
        out.AddRect(g.Atlas->Texture(), item.ToScreen, r, uv, c);
    }
}

}  // namespace engine
