/*
 * Moves a content rectangle by wheel or drag and holds it within its viewport. The input handlers
 * change AnchoredPosition without any limit; ClampContent later corrects it during layout, applies
 * queued normalised positions and reports the result.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/scene/SceneNode.h"

namespace engine {

void ScrollRect::ScrollBy(Vec2 units) {
    auto* content = Content.Get();
    if (!content) return;
    if (Vertical) content->AnchoredPosition.y += units.y;
    // The signs differ because layout y points up: raising the content shows what is lower, while
    // moving it left shows what is further right.
    if (Horizontal) content->AnchoredPosition.x -= units.x;
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {}

void ScrollRect::OnDrag(const PointerEventData& e) {
    auto* rt = Node()->GetComponent<RectTransform>();
    auto* content = Content.Get();
    if (!rt || !content || !rt->HasLayout()) return;
    // The drag in layout units (y up): the content follows the finger.
    Vec2 d = rt->ScreenToLayout(e.Position) - rt->ScreenToLayout(e.Position - e.Delta);
    // A collapsed viewport maps to infinity, and adding that would ruin the content position for
    // good.
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    if (Vertical) content->AnchoredPosition.y += d.y;
    if (Horizontal) content->AnchoredPosition.x += d.x;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
    // Wheel away from the user shows what is above.
    ScrollBy({0, -e.ScrollDelta * ScrollSensitivity});
}

UiRect ScrollRect::ClampContent(const UiRect& view, UiRect content) {
    auto* rt = Content.Get();
    // Without content, queued positions are kept for a later call.
    if (!rt) return content;
    Vec2 before = _normalized;
    Vec2 shift{0, 0};
    if (Vertical || _pendingY) {
        float overflow = content.Height - view.Height;
        float viewTop = view.Y + view.Height, top = content.Y + content.Height;
        float lo = viewTop, hi = viewTop + std::max(0.0f, overflow);
        // For a view from 0 to 100, content height 300 and a pending 0.25, the top goes to 100 +
        // 0.75 * 200 = 250, which reads back as 0.25.
        float wanted = _pendingY ? viewTop + (1 - *_pendingY) * std::max(0.0f, overflow) : top;
        float clamped = math::Clamp(wanted, lo, hi);
        shift.y = clamped - top;
        _normalized.y = overflow > 0 ? 1 - (clamped - viewTop) / overflow : 1;
        _pendingY.reset();
    }
    if (Horizontal || _pendingX) {
        float overflow = content.Width - view.Width;
        float lo = view.X - std::max(0.0f, overflow), hi = view.X;
        float wanted = _pendingX ? view.X - *_pendingX * std::max(0.0f, overflow) : content.X;
        float clamped = math::Clamp(wanted, lo, hi);
        shift.x = clamped - content.X;
        _normalized.x = overflow > 0 ? (view.X - clamped) / overflow : 0;
        _pendingX.reset();
    }
    // The stored position moves along with the rectangle, so the correction carries over to the
    // next pass.
    rt->AnchoredPosition += shift;
    content.X += shift.x;
    content.Y += shift.y;
    // Pending values are already cleared, so a position set by a listener waits for the next pass
    // instead of being lost.
    if (_normalized != before) OnValueChanged.Invoke(_normalized);
    return content;
}

}  // namespace engine
