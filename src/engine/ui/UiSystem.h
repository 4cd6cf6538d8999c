#pragma once
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/DrawList2D.h"
#include "engine/core/Object.h"
#include "engine/scene/EngineModule.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiItem.h"

namespace engine {
class Engine;
class Selectable;
class InputField;
class DrawListBuilder;
class Graphic;
class ScrollRect;
class Canvas;

/// Runs the UI: finds the canvases of the live scenes, lays them out for the screen size,
/// dispatches pointer, wheel, text and key input fed by the app, and emits the 2-D draw list.
class UiSystem : public EngineModule {
public:
    /// Registers with the engine as a module (and becomes Instance()).
    explicit UiSystem(Engine* engine, int order = 100);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    static UiSystem* Instance() { return s_instance; }

    /// Window size in pixels.
    void SetScreenSize(int width, int height);
    Vec2 ScreenSize() const { return _screen; }

    /// The input dispatcher switch: while off no pointer, wheel, text or key events are dispatched.
    /// Switching off releases held presses (no click) and hovers.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    /// A mouse (MousePointerId) or touch (finger id) sample at a screen point (pixels, origin top-left).
    void FeedPointer(int pointerId, Vec2 screenPos, PointerPhase phase);
    /// Wheel notches at a screen point (positive away from the user).
    void FeedScroll(Vec2 screenPos, float notches);
    /// Typed text (UTF-8) for the focused input field.
    void FeedText(std::string_view utf8);
    void FeedKey(UiKey key);
    /// Pixels beyond which a press turns into a drag.
    float DragThreshold = 10;

    /// Whether any raycast target of any canvas is under the screen point (independent of Enabled).
    bool IsPointerOverUI(Vec2 screenPos);
    /// The top-most node whose graphic takes hits at the point, or null.
    SceneNode* Raycast(Vec2 screenPos);
    /// The screen centre (pixels) of the first active, visible, interactable button (or other
    /// widget a player presses: a text field, a slider), in draw order,
    /// whose node name or path ("/Canvas/Panel/Button") is nameOrPath and whose centre a click
    /// would reach (nothing on top of it); nullopt when none is.
    std::optional<Vec2> FindButtonCentre(std::string_view nameOrPath);
    /// Scrolls the nearest scroll view holding `node` so that the point comes to its middle.
    bool ScrollIntoView(SceneNode* node, Vec2 screenCentre);

    /// The selected widget (the focused input field, the last pressed button), or null.
    Selectable* Selected() const { return _selected.Get(); }
    void SetSelected(Selectable* selectable);

    /// Computes every canvas's rectangles for the current screen size.
    void Layout();
    /// Appends the UI's triangles: canvases by sort order, then hierarchy order.
    void BuildDrawList(DrawList2D& out);
    /// What the last layout pass placed, in draw order.
    const std::vector<UiItem>& Items() const { return _items; }
    /// Graphics and selectables of the placed nodes, indexed by the items' ranges.
    const std::vector<Graphic*>& Graphics() const { return _graphics; }
    const std::vector<Selectable*>& Selectables() const { return _selectables; }

    void AfterFrame() override;
    void SceneUnloading(Scene&) override;

private:
    struct PointerState {
        bool Known = false;
        Vec2 Last{0, 0};
        std::vector<Ref<SceneNode>> Hover;  // nodes with handlers, deepest first
        bool Down = false;
        Vec2 PressPosition{0, 0};
        Ref<SceneNode> Press;
        Ref<SceneNode> DragNode;
        bool Dragging = false;
        bool EligibleForClick = false;
    };
    bool _scrolledForClick = false;  ///< one scroll per looked-for click
    void LayoutNode(SceneNode* node, const UiItem& parent, ScrollRect* parentScroll);
    SceneNode* HitTest(Vec2 screenPos) const;  // against the last layout
    void UpdateHover(PointerState& st, SceneNode* hit, PointerEventData& e);
    void ReleasePress(PointerState& st, SceneNode* hit, PointerEventData& e, bool allowClick);
    InputField* FocusedField() const;
    void EmitCaret(DrawListBuilder& out, const UiItem& item, InputField& field);

    static UiSystem* s_instance;
    Engine* _engine;
    Vec2 _screen{1920, 1080};
    bool _enabled = true;
    struct RootPlace {
        std::vector<int> Place;  // the canvas node's place in the walk of the live scenes
        Canvas* Root = nullptr;
    };
    std::vector<RootPlace> _roots;      // reused by every layout pass
    std::vector<Canvas*> _canvasOrder;  // reused by every layout pass
    std::vector<UiItem> _items;
    std::vector<Graphic*> _graphics;
    std::vector<Selectable*> _selectables;
    std::unordered_map<int, PointerState> _pointers;
    Ref<Selectable> _selected;
    float _caretClock = 0;
};

}  // namespace engine
