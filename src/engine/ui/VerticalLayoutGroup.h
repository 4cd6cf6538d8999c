#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {
class RectTransform;

/// Insets, canvas units.
struct UiPadding {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
};

/// Stacks the active child rows top-down with spacing inside padding. It drives the rows'
/// anchors, pivot, position and height (and width when ControlChildWidth).
class VerticalLayoutGroup final : public Component {
public:
    UiPadding Padding;
    float Spacing = 0;               ///< canvas units between rows
    bool ControlChildWidth = true;   ///< rows span the width inside the padding
    bool FitContentHeight = false;   ///< this node's own height follows its rows (for scroll content)

    /// Padding, rows and spacing, canvas units.
    float PreferredHeight() const;
    /// Places the rows inside this node's rectangle (the UiSystem calls it each layout pass).
    void Apply();

    /// A row's height: its LayoutElement's preferred (and minimum) height, else its own height.
    static float RowHeight(const RectTransform& row);

    bool WantsFrameCalls() const override { return false; }

private:
    template <class F>
    void ForEachRow(F&& fn) const;
};

}  // namespace engine
