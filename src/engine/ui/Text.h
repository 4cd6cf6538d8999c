#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

/// A text label: UTF-8 string with optional markup, drawn from the baked font atlases.
class Text : public Graphic {
public:
    std::string Content;                          ///< UTF-8
    float FontSize = 14;                          ///< canvas units
    bool Bold = false;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    bool Wrap = true;                             ///< wrap at the rectangle's width
    bool RichText = true;                         ///< parse <size>, <color>, <b>
    float LineSpacing = 1;                        ///< multiple of the line height

    Text() { RaycastTarget = false; }

    /// The styled runs of Content with the current settings.
    std::vector<TextRun> Runs() const;
    /// Size the text wants in canvas units: unwrapped, or wrapped at width units when > 0.
    Vec2 PreferredSize(float width = 0) const;

    void Populate(DrawListBuilder& out, const UiItem& item) override;

    // UiSystem side.
    /// Lays the text out for the item (cached while nothing changes); bakes any new glyphs,
    /// so it runs for every label before anything is emitted.
    const TextLayoutResult& Prepare(const UiItem& item);
    /// Caret stop in layout space for a code point index: bottom point and height, canvas units.
    bool CaretAt(const UiItem& item, size_t index, Vec2& bottom, float& height);

private:
    struct Key {
        std::string Content;
        float FontSize, Scale, LineSpacing;
        Vec2 Box;
        engine::Color Color;
        bool Bold, Wrap, Rich;
        TextAnchor Alignment;
        uint32_t FontGeneration;
        bool operator==(const Key&) const = default;
    };
    Key MakeKey(const UiItem& item) const;
    bool _hasLayout = false;
    Key _key{};
    TextLayoutResult _layout;
};

}  // namespace engine
