#pragma once
#include <cstdint>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRect.h"

namespace engine {
class SceneNode;
class Canvas;

/// One active node of a canvas as the last layout pass placed it, in draw order.
/// Pointers are valid until the next layout pass.
struct UiItem {
    SceneNode* Node = nullptr;
    Canvas* Root = nullptr;        ///< the canvas this node draws under
    UiRect Rect;                   ///< layout space (canvas units, y up)
    Mat3 ToScreen{1.0f};           ///< layout space to pixels
    float Scale = 1;               ///< pixels per canvas unit of the canvas
    CanvasGroup::State Group;      ///< combined fade groups
    /// What CanvasGroup::StateAt(Node) answers (groups above the canvas count too, and a node's own
    /// groups apply in its order); read by the selectables' colour states.
    CanvasGroup::State Inherited;
    bool Clipped = false;
    UiRect Clip;                   ///< screen pixels, when Clipped
    int Depth = 0;                 ///< below the canvas node
    uint32_t FirstGraphic = 0, GraphicCount = 0;        ///< range in UiSystem::Graphics()
    uint32_t FirstSelectable = 0, SelectableCount = 0;  ///< range in UiSystem::Selectables()
};

}  // namespace engine
