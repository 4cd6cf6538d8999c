#pragma once
#include <optional>

#include "engine/core/Events.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

/// A scroll view: its own rectangle is the viewport; Content (a direct child) moves inside it
/// by drag or wheel and is held so no gap opens at either end.
class ScrollRect final : public Component, public PointerHandler {
public:
    Ref<RectTransform> Content;  ///< a direct child of this node
    bool Vertical = true;
    bool Horizontal = false;
    float ScrollSensitivity = 40;  ///< canvas units per wheel notch
    bool ClipContent = true;       ///< draw and hit the content only inside the viewport
    GameEvent<Vec2> OnValueChanged;  ///< normalised position after a move

    /// 1 at the top, 0 at the bottom (1 when the content fits).
    float VerticalNormalizedPosition() const { return _normalized.y; }
    /// Applied at the next layout pass.
    void SetVerticalNormalizedPosition(float t) { _pendingY = math::Clamp01(t); }
    /// 0 at the left, 1 at the right (0 when the content fits).
    float HorizontalNormalizedPosition() const { return _normalized.x; }
    void SetHorizontalNormalizedPosition(float t) { _pendingX = math::Clamp01(t); }
    /// Moves the content by canvas units (positive y shows what is further down).
    void ScrollBy(Vec2 units);

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;
    bool WantsDrag() const override { return true; }
    bool WantsScroll() const override { return true; }
    bool WantsFrameCalls() const override { return false; }

    // UiSystem side.
    /// Keeps the content's rectangle inside the viewport's limits; returns its corrected rectangle.
    UiRect ClampContent(const UiRect& viewport, UiRect content);

private:
    std::optional<float> _pendingX, _pendingY;
    Vec2 _normalized{0, 1};
};

}  // namespace engine
