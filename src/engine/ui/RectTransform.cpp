/*
 * Edits an anchored rectangle by its corners and converts between screen and layout space. The
 * point queries read what SetComputed last stored, so they don't see an edit until it is called
 * again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/SceneNode.h"

namespace engine {

void RectTransform::SetOffsetMin(Vec2 value) {
    // Read first, because OffsetMax derives from the fields written below. With old max (50,50),
    // pivot 0.5 and value (-30,-50), size becomes (80,100) and position (10,0).
    Vec2 oldMax = OffsetMax();
    SizeDelta = oldMax - value;
    AnchoredPosition = value + SizeDelta * Pivot;
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 oldMin = OffsetMin();
    SizeDelta = value - oldMin;
    AnchoredPosition = oldMin + SizeDelta * Pivot;
}

void RectTransform::Stretch() {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    SizeDelta = {0, 0};
    AnchoredPosition = {0, 0};
}

Mat3 RectTransform::TurnedToScreen(const Mat3& parentToScreen, const UiRect& rect) const {
    Vec2 pivot = rect.Min() + Pivot * rect.Size();
    // Applied right to left: pivot to origin, scale, rotate, pivot back, then the parent's map.
    return parentToScreen * ui::Translation(pivot) * ui::Rotation(Rotation) * ui::Scaling(Scale) *
           ui::Translation(-pivot);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    if (!_hasLayout) return false;
    return _rect.Contains(ScreenToLayout(screen));
}

Vec2 RectTransform::ScreenToLayout(Vec2 screen) const {
    float det = glm::determinant(_toScreen);
    // A zero scale collapses the widget: nothing maps back, nothing hits.
    if (std::fabs(det) < 1e-12f) return {Infinity, Infinity};
    return ui::Apply(glm::inverse(_toScreen), screen);
}

RectTransform* RectTransform::Create(std::string name, SceneNode* parent) {
    SceneNode* node = SceneNode::Create(std::move(name), parent);
    return node ? node->AddComponent<RectTransform>() : nullptr;
}

}  // namespace engine
