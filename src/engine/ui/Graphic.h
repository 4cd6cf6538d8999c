#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class DrawListBuilder;
struct UiItem;

/// A widget that draws (image, text) and can be hit by the pointer.
class Graphic : public Component {
public:
    engine::Color Color = engine::Color::White();  ///< multiplied with the tint and the groups' alpha
    bool RaycastTarget = true;                       ///< false lets pointer hits pass through

    /// Fades the tint (a colour multiplier separate from Color) to target over duration
    /// seconds of unscaled time; instant when duration <= 0.
    void CrossFadeColor(const engine::Color& target, float duration);
    /// The tint now.
    const engine::Color& Tint() const { return _tint; }
    /// Colour with tint applied and the alpha of the item's groups.
    engine::Color FinalColor(float groupAlpha) const;

    /// Emits this graphic's triangles for the placed item.
    virtual void Populate(DrawListBuilder& out, const UiItem& item) = 0;
    /// Whether a pointer at the screen point (pixels) hits this graphic of the placed item.
    virtual bool HitTest(const UiItem& item, Vec2 screen) const;

    bool WantsFrameCalls() const override { return false; }

    // UiSystem side.
    void AdvanceTint(float unscaledDt);

private:
    engine::Color _tint = engine::Color::White();
    engine::Color _tintFrom = engine::Color::White();
    engine::Color _tintTo = engine::Color::White();
    float _tintElapsed = 0;
    float _tintDuration = 0;
};

}  // namespace engine
