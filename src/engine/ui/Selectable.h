#pragma once
#include <vector>

#include "engine/core/Events.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

/// Tint colours per state of a selectable.
struct ColorBlock {
    Color Normal{1, 1, 1, 1};
    Color Highlighted{0.96f, 0.96f, 0.96f, 1};
    Color Pressed{0.784f, 0.784f, 0.784f, 1};
    Color Selected{0.96f, 0.96f, 0.96f, 1};
    Color Disabled{0.784f, 0.784f, 0.784f, 0.5f};
    float ColorMultiplier = 1;  ///< 1..5, scales every state colour
    float FadeDuration = 0.1f;  ///< s of unscaled time
};

/// Base of the widgets a player operates (button, slider, input field): interactable flag,
/// visual states with a colour-tint transition on a target graphic, pointer events for scripts.
class Selectable : public Component, public PointerHandler {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    bool Interactable = true;
    Transition TransitionMode = Transition::ColorTint;
    ColorBlock Colors;
    /// Tinted graphic; when empty, the Image on this node (else any graphic on it).
    Ref<Graphic> TargetGraphic;

    /// Pointer events for other scripts; raised only while interactable.
    GameEvent<const PointerEventData&> PointerDown, PointerUp, PointerEnter, PointerExit;

    /// Own flag, active and enabled, and every fade group above allows interaction.
    bool IsInteractable() const;
    State CurrentState() const;
    bool IsPointerInside() const { return !_inside.empty(); }
    bool IsPointerDown() const { return !_down.empty(); }
    bool IsSelected() const { return _selected; }
    Graphic* ResolvedTarget() const;

    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    void OnEnabled() override;
    void OnDisabled() override;
    bool WantsFrameCalls() const override { return false; }

    // UiSystem side.
    /// Selection changes (the UiSystem keeps the one selected object).
    virtual void OnSelect() { _selected = true; }
    virtual void OnDeselect() { _selected = false; }
    /// Fades the target graphic toward the current state's colour (instant the first time).
    void UpdateVisualState();
    /// The same, with the fade groups' verdict already known (CanvasGroup::StateAt(Node()).Interactable).
    void UpdateVisualState(bool groupsInteractable);

protected:
    State StateGiven(bool groupsInteractable) const;
    std::vector<int> _inside, _down;  // pointer ids
    bool _selected = false;

private:
    bool _applied = false;
    State _appliedState = State::Normal;
};

}  // namespace engine
