/*
 * Keeps a widget's tint fade and answers pointer hits. CrossFadeColor sets the fade's ends,
 * AdvanceTint moves the tint along, and FinalColor multiplies the result into the widget's colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/UiItem.h"

namespace engine {

void Graphic::CrossFadeColor(const engine::Color& target, float duration) {
    if (duration <= 0) {
        _tint = _tintFrom = _tintTo = target;
        _tintDuration = _tintElapsed = 0;
        return;
    }
    if (target == _tintTo && _tintElapsed < _tintDuration) return;  // already heading there
    // Starting from the current tint lets a fade interrupted halfway turn to its new target
    // without a jump.
    _tintFrom = _tint;
    _tintTo = target;
    _tintElapsed = 0;
    _tintDuration = duration;
}

void Graphic::AdvanceTint(float unscaledDt) {
    if (_tintDuration <= 0) return;
    _tintElapsed += std::max(0.0f, unscaledDt);
    float t = _tintElapsed / _tintDuration;
    if (t >= 1) {
        _tint = _tintTo;
        _tintDuration = _tintElapsed = 0;
        return;
    }
    _tint = engine::Color::Lerp(_tintFrom, _tintTo, t);
}

engine::Color Graphic::FinalColor(float groupAlpha) const {
    return {Color.r * _tint.r, Color.g * _tint.g, Color.b * _tint.b, Color.a * _tint.a * groupAlpha};
}

bool Graphic::HitTest(const UiItem& item, Vec2 screen) const {
    if (item.Clipped && !item.Clip.Contains(screen)) return false;
    float det = glm::determinant(item.ToScreen);
    // A transform flattened to zero area has no inverse, so the widget cannot be hit.
    if (std::fabs(det) < 1e-12f) return false;
    return item.Rect.Contains(ui::Apply(glm::inverse(item.ToScreen), screen));
}

}  // namespace engine
