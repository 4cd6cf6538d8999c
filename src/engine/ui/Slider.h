#pragma once
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A value between MinValue and MaxValue set by pressing or dragging along the widget.
class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction SliderDirection = Direction::LeftToRight;
    float MinValue = 0;
    float MaxValue = 1;
    bool WholeNumbers = false;
    /// Its anchors are driven to cover the filled part of its parent.
    Ref<RectTransform> FillRect;
    /// Its anchors are driven to sit at the value along its parent.
    Ref<RectTransform> HandleRect;
    /// Raised with the new value, only when a set changes it.
    GameEvent<float> OnValueChanged;

    /// The value clamped to the range (and rounded with WholeNumbers).
    float Value() const { return Constrain(_value); }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    /// 0..1 along the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    bool WantsDrag() const override { return true; }

    /// Moves the fill and handle to the value (the UiSystem calls it each layout pass).
    void UpdateVisuals();

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(Vec2 screen);
    float _value = 0;
};

}  // namespace engine
