/*
 * Measures and places a column of child rows. PreferredHeight and Apply both walk the children
 * through ForEachRow and size them with RowHeight, so the measured height and the placed rows
 * agree on which children count and how tall they are.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A row is an active child with a RectTransform, unless an enabled LayoutElement asks to be
// ignored.
template <class F>
void VerticalLayoutGroup::ForEachRow(F&& fn) const {
    for (SceneNode* child : Node()->Children()) {
        if (!child->ActiveSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        auto* le = child->GetComponent<LayoutElement>();
        if (le && le->Enabled() && le->IgnoreLayout) continue;
        fn(*rt);
    }
}

float VerticalLayoutGroup::RowHeight(const RectTransform& row) {
    float h = row.SizeDelta.y;
    if (auto* le = row.Node()->GetComponent<LayoutElement>(); le && le->Enabled()) {
        if (le->PreferredHeight >= 0) h = le->PreferredHeight;
        // The minimum is applied after the preferred height, so it wins: preferred 20 with minimum
        // 30 gives 30.
        if (le->MinHeight >= 0) h = std::max(h, le->MinHeight);
    }
    return std::max(0.0f, h);
}

float VerticalLayoutGroup::PreferredHeight() const {
    float total = Padding.Top + Padding.Bottom;
    int rows = 0;
    ForEachRow([&](const RectTransform& rt) {
        total += RowHeight(rt);
        ++rows;
    });
    // Spacing lies between rows only, so none or one adds nothing. Rows of 40 and 30, spacing 5
    // and padding 10 above and below give 95.
    if (rows > 1) total += Spacing * static_cast<float>(rows - 1);
    return total;
}

void VerticalLayoutGroup::Apply() {
    float y = Padding.Top;
    ForEachRow([&](RectTransform& rt) {
        float h = RowHeight(rt);
        // Anchors and pivot sit on the top edge, so y is the distance down to the row's top: with
        // top padding 10, spacing 5 and a first row of 40, the second row gets -55.
        rt.AnchorMin.y = rt.AnchorMax.y = 1;
        rt.Pivot.y = 1;
        rt.AnchoredPosition.y = -y;
        rt.SizeDelta.y = h;
        if (ControlChildWidth) {
            rt.AnchorMin.x = 0;
            rt.AnchorMax.x = 1;
            rt.SizeDelta.x = -(Padding.Left + Padding.Right);
            // The pivot term keeps the left inset right for any pivot: Left 10, Right 20 and pivot
            // 0.5 give width -30 and x -5.
            rt.AnchoredPosition.x = Padding.Left - (Padding.Left + Padding.Right) * rt.Pivot.x;
        } else {
            rt.AnchorMin.x = rt.AnchorMax.x = 0;
            rt.AnchoredPosition.x = Padding.Left + rt.SizeDelta.x * rt.Pivot.x;
        }
        y += h + Spacing;
    });
}

}  // namespace engine
