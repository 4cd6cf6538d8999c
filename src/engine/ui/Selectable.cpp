/*
 * Tracks which pointers are over or pressing a widget and turns that, with the selected and
 * interactable flags, into one visual state. Pointer handlers just update the id lists and raise
 * events; UpdateVisualState later derives the state and starts a fade if it differs from the one
 * last applied. Disabling the widget drops the whole interaction.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && CanvasGroup::StateAt(Node()).Interactable;
}

Selectable::State Selectable::CurrentState() const { return StateGiven(CanvasGroup::StateAt(Node()).Interactable); }

Selectable::State Selectable::StateGiven(bool groupsInteractable) const {
    // The tests run from strongest to weakest: disabled hides everything else, and hovering hides
    // selection. A press dragged off the widget no longer shows as pressed, but does again if the
    // pointer returns while held.
    if (!(Interactable && IsActiveAndEnabled() && groupsInteractable)) return State::Disabled;
    if (IsPointerDown() && IsPointerInside()) return State::Pressed;
    if (IsPointerInside()) return State::Highlighted;
    if (_selected) return State::Selected;
    return State::Normal;
}

Graphic* Selectable::ResolvedTarget() const {
    if (TargetGraphic) return TargetGraphic.Get();
    if (!Node()) return nullptr;
    if (auto* img = Node()->GetComponent<Image>()) return img;
    return Node()->GetComponent<Graphic>();
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
    // Recorded even when not interactable, so the highlight is right as soon as the widget becomes
    // usable. Ids are kept unique, with one entry per pointer.
    if (std::find(_inside.begin(), _inside.end(), e.PointerId) == _inside.end()) _inside.push_back(e.PointerId);
    if (IsInteractable()) PointerEnter.Invoke(e);
}

void Selectable::OnPointerExit(const PointerEventData& e) {
    std::erase(_inside, e.PointerId);
    if (IsInteractable()) PointerExit.Invoke(e);
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    if (std::find(_down.begin(), _down.end(), e.PointerId) == _down.end()) _down.push_back(e.PointerId);
    PointerDown.Invoke(e);
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    // The id is removed even if the widget was disabled during the press, or it would stay
    // pressed. A release whose press was not accepted raises no event.
    bool wasDown = std::find(_down.begin(), _down.end(), e.PointerId) != _down.end();
    std::erase(_down, e.PointerId);
    if (wasDown && IsInteractable()) PointerUp.Invoke(e);
}

void Selectable::OnEnabled() { _applied = false; }

void Selectable::OnDisabled() {
    // A widget switched off mid-press must not come back stuck pressed or highlighted.
    _inside.clear();
    _down.clear();
    // Selection is given up only if the UiSystem still points here, so another widget's selection
    // is not cleared. The flag is reset below even when there is no UiSystem.
    if (_selected)
        if (auto* ui = UiSystem::Instance())
            if (ui->Selected() == this) ui->SetSelected(nullptr);
    _selected = false;
    _applied = false;
}

void Selectable::UpdateVisualState() {
    // Tested first to skip the group lookup when there is nothing to tint.
    if (TransitionMode != Transition::ColorTint || !ResolvedTarget()) return;
    UpdateVisualState(CanvasGroup::StateAt(Node()).Interactable);
}

void Selectable::UpdateVisualState(bool groupsInteractable) {
    if (TransitionMode != Transition::ColorTint) return;
    Graphic* g = ResolvedTarget();
    if (!g) return;
    State s = StateGiven(groupsInteractable);
    // Without this check each call would restart the fade. Changes to Colors alone are therefore
    // not picked up until the state changes or the widget is enabled again.
    if (_applied && s == _appliedState) return;
    Color c;
    switch (s) {
        case State::Normal: c = Colors.Normal; break;
        case State::Highlighted: c = Colors.Highlighted; break;
        case State::Pressed: c = Colors.Pressed; break;
        case State::Selected: c = Colors.Selected; break;
        case State::Disabled: c = Colors.Disabled; break;
    }
    float m = Colors.ColorMultiplier;
    c = {c.r * m, c.g * m, c.b * m, c.a * m};
    g->CrossFadeColor(c, _applied ? Colors.FadeDuration : 0.0f);
    _applied = true;
    _appliedState = s;
}

}  // namespace engine
