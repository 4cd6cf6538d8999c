#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneNode;

/// Phase of a pointer sample fed to the UiSystem.
enum class PointerPhase { Down, Move, Up };

/// Keys the UI reacts to (text itself comes as UTF-8 text input).
enum class UiKey { Backspace, Delete, Enter, Escape, Left, Right, Home, End };

/// The mouse's pointer id; touches use their finger id (0 and up).
constexpr int MousePointerId = -1;

/// What a pointer handler is told.
struct PointerEventData {
    int PointerId = MousePointerId;
    Vec2 Position{0, 0};       ///< screen pixels, origin top-left
    Vec2 Delta{0, 0};          ///< since the last sample of this pointer, px
    Vec2 PressPosition{0, 0};  ///< where it went down, px
    Ref<SceneNode> PressTarget;  ///< the node that took the press, if any
    Ref<SceneNode> Hovered;      ///< the node under the pointer, if any
    bool Dragging = false;
    float ScrollDelta = 0;       ///< wheel notches, positive away from the user
};

/// Implemented by components that take pointer events. Each call names what happened to the
/// node this component is on (or, for enter and exit, its subtree).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    /// Down and up on the same node with no drag in between.
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnScroll(const PointerEventData&) {}
    /// Whether a press below this node may turn into a drag of this node.
    virtual bool WantsDrag() const { return false; }
    /// Whether a wheel over this node scrolls it.
    virtual bool WantsScroll() const { return false; }
};

}  // namespace engine
