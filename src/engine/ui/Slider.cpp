/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. A press
 * or drag is turned into a fraction along the widget, then into a value, which Set constrains,
 * stores and announces. The limits are public fields, so Value constrains again on reading.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/SceneNode.h"

namespace engine {

float Slider::Constrain(float v) const {
    // Reversed limits are accepted, and NaN falls back to the lower one.
    float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    if (std::isnan(v)) v = lo;
    v = math::Clamp(v, lo, hi);
    if (WholeNumbers) v = static_cast<float>(math::RoundToInt(v));
    // Rounding can leave the range: with limits 0 to 2.7, 2.7 rounds to 3 and is brought back to
    // 2.7.
    return math::Clamp(v, lo, hi);
}

void Slider::Set(float v, bool notify) {
    float before = Value();
    _value = Constrain(v);
    // The visuals move before the event, so listeners see fill and handle at the new value.
    UpdateVisuals();
    if (notify && _value != before) OnValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
    // An empty range would otherwise divide by zero.
    if (MaxValue == MinValue) return 0;
    return math::InverseLerp(MinValue, MaxValue, Value());
}

void Slider::SetNormalizedValue(float t) { SetValue(math::LerpUnclamped(MinValue, MaxValue, math::Clamp01(t))); }

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    bool horizontal = SliderDirection == Direction::LeftToRight || SliderDirection == Direction::RightToLeft;
    bool reversed = SliderDirection == Direction::RightToLeft || SliderDirection == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (auto* fill = FillRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        // A reversed slider at 0.25 fills from 0.75 to 1.
        if (reversed) mn[axis] = 1 - t;
        else mx[axis] = t;
        fill->AnchorMin = mn;
        fill->AnchorMax = mx;
    }
    if (auto* handle = HandleRect.Get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        // Equal anchors pin the handle to one point along the axis, while across it the anchors
        // span the parent.
        mn[axis] = mx[axis] = reversed ? 1 - t : t;
        handle->AnchorMin = mn;
        handle->AnchorMax = mx;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    auto* rt = Node()->GetComponent<RectTransform>();
    if (!rt || !rt->HasLayout()) return;
    const UiRect& r = rt->LayoutRect();
    Vec2 p = rt->ScreenToLayout(screen);
    bool horizontal = SliderDirection == Direction::LeftToRight || SliderDirection == Direction::RightToLeft;
    // A side without length gives 0, which the reversed directions below turn into 1. Points
    // beyond the ends are clamped by SetNormalizedValue.
    float t = horizontal ? (r.Width > 0 ? (p.x - r.X) / r.Width : 0) : (r.Height > 0 ? (p.y - r.Y) / r.Height : 0);
    if (SliderDirection == Direction::RightToLeft || SliderDirection == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Checked after the base call, since a PointerDown listener may have disabled the slider.
    if (IsInteractable()) SetFromPointer(e.Position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.Position);
}

}  // namespace engine
