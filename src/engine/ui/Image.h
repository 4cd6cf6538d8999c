#pragma once
#include "engine/core/DrawList2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

/// A region of a registered texture.
struct Sprite {
    TextureId Texture = 0;          ///< 0 is plain white
    Vec4 UvRect{0, 0, 1, 1};        ///< u0, v0 (top-left), u1, v1 (bottom-right), 0..1
    Vec2 PixelSize{0, 0};           ///< the region's size in texture pixels (for aspect); 0 if unknown
};

/// A coloured rectangle, optionally textured and partly filled.
class Image : public Graphic {
public:
    enum class Kind { Simple, Filled };
    enum class Fill { Horizontal, Vertical, Radial360 };
    /// Where the fill starts: Horizontal uses Left/Right, Vertical Bottom/Top, Radial360 any.
    enum class Origin { Bottom, Right, Top, Left };

    engine::Sprite Sprite;
    Kind Type = Kind::Simple;
    Fill FillMethod = Fill::Horizontal;
    Origin FillOrigin = Origin::Left;
    bool FillClockwise = true;   ///< Radial360 only
    bool PreserveAspect = false; ///< fit the sprite's aspect inside the rectangle

    /// 0..1; values outside are clamped (above 1 shows the whole image).
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    void Populate(DrawListBuilder& out, const UiItem& item) override;

private:
    UiRect DrawRect(const UiItem& item) const;
    float _fillAmount = 1;
};

}  // namespace engine
