#pragma once
#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

/// Rectangle layout data of a widget, relative to its parent's rectangle.
/// Layout space is y-up in canvas units: anchor (0,0) is the parent's bottom-left corner,
/// (1,1) its top-right. The UiSystem computes the rectangle each layout pass.
class RectTransform final : public Component {
public:
    Vec2 AnchorMin{0.5f, 0.5f};       ///< 0..1 of the parent's size
    Vec2 AnchorMax{0.5f, 0.5f};       ///< 0..1 of the parent's size
    Vec2 AnchoredPosition{0, 0};      ///< pivot offset from the anchor reference point, canvas units
    Vec2 SizeDelta{100, 100};         ///< size minus the anchors' span, canvas units
    Vec2 Pivot{0.5f, 0.5f};           ///< 0..1 of the own size; centre of rotation and scale
    float Rotation = 0;               ///< degrees, counter-clockwise about the screen normal
    Vec2 Scale{1, 1};                 ///< local scale about the pivot

    /// Lower-left corner relative to the lower-left anchor, canvas units.
    Vec2 OffsetMin() const { return AnchoredPosition - SizeDelta * Pivot; }
    /// Upper-right corner relative to the upper-right anchor, canvas units.
    Vec2 OffsetMax() const { return AnchoredPosition + SizeDelta * (Vec2(1.0f) - Pivot); }
    /// Moves the lower-left corner, keeping the upper-right one.
    void SetOffsetMin(Vec2 value);
    /// Moves the upper-right corner, keeping the lower-left one.
    void SetOffsetMax(Vec2 value);

    /// Insets from the anchors, canvas units, positive inward (right and top read offsetMax negated).
    float Left() const { return OffsetMin().x; }
    float Bottom() const { return OffsetMin().y; }
    float Right() const { return -OffsetMax().x; }
    float Top() const { return -OffsetMax().y; }
    void SetLeft(float v) { SetOffsetMin({v, OffsetMin().y}); }
    void SetBottom(float v) { SetOffsetMin({OffsetMin().x, v}); }
    void SetRight(float v) { SetOffsetMax({-v, OffsetMax().y}); }
    void SetTop(float v) { SetOffsetMax({OffsetMax().x, -v}); }

    /// Anchors 0..1 with zero offsets: fills the parent.
    void Stretch();

    /// The last computed rectangle in layout space (canvas units, y up).
    const UiRect& LayoutRect() const { return _rect; }
    /// Maps layout space to screen pixels (origin top-left), including this widget's rotation and scale.
    const Mat3& LayoutToScreen() const { return _toScreen; }
    /// Corners on screen in pixels: bottom-left, bottom-right, top-right, top-left.
    std::array<Vec2, 4> ScreenCorners() const { return ui::Corners(_toScreen, _rect); }
    /// Axis-aligned screen bounds in pixels (origin top-left).
    UiRect ScreenRect() const { return ui::Bounds(_toScreen, _rect); }
    /// Whether the screen point (pixels) is inside the rotated rectangle.
    bool ContainsScreenPoint(Vec2 screen) const;
    /// A screen point (pixels) in this widget's layout space.
    Vec2 ScreenToLayout(Vec2 screen) const;
    /// True once a layout pass has placed this widget.
    bool HasLayout() const { return _hasLayout; }

    bool WantsFrameCalls() const override { return false; }

    /// A new node with a RectTransform under parent.
    static RectTransform* Create(std::string name, SceneNode* parent);

    // UiSystem side.
    /// Rectangle in the parent's layout space from the parent's rectangle.
    /// (Inline: the layout pass asks it of every widget every frame.)
    UiRect ComputeRect(const UiRect& parent) const {
        Vec2 anchorLo = parent.Min() + AnchorMin * parent.Size();
        Vec2 anchorHi = parent.Min() + AnchorMax * parent.Size();
        Vec2 mn = anchorLo + OffsetMin();
        Vec2 mx = anchorHi + OffsetMax();
        return UiRect::FromMinMax(mn, mx);
    }
    /// The map for this widget from its parent's map (adds rotation and scale about the pivot).
    Mat3 ComputeToScreen(const Mat3& parentToScreen, const UiRect& rect) const {
        if (Rotation == 0 && Scale == Vec2(1.0f)) return parentToScreen;
        return TurnedToScreen(parentToScreen, rect);
    }
    void SetComputed(const UiRect& rect, const Mat3& toScreen) {
        _rect = rect;
        _toScreen = toScreen;
        _hasLayout = true;
    }

private:
    Mat3 TurnedToScreen(const Mat3& parentToScreen, const UiRect& rect) const;
    UiRect _rect;
    Mat3 _toScreen{1.0f};
    bool _hasLayout = false;
};

}  // namespace engine
