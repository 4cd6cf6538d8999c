/*
 * Tracks fingers by pointer id so that several on one control act as one: the first to arrive
 * raises the enter or down event, the last to leave raises exit or up.
 */
#include "game/hud/ButtonCustom.h"

namespace game {

void ButtonCustom::OnPointerEnter(const engine::PointerEventData& e) {
    bool first = _inside.empty();
    _inside.insert(e.PointerId);
    PointerEnter = true;
    if (first) OnPointerEnterAction.Invoke();
}

void ButtonCustom::OnPointerExit(const engine::PointerEventData& e) {
    // An id that never came in, or was cleared by OnDisabled, is ignored, so no second exit is
    // raised.
    if (!_inside.erase(e.PointerId)) return;
    if (!_inside.empty()) return;
    PointerEnter = false;
    OnPointerExitAction.Invoke();
}

void ButtonCustom::OnPointerDown(const engine::PointerEventData& e) {
    bool first = _down.empty();
    _down.insert(e.PointerId);
    Pressed = true;
    if (first) OnPointerDownAction.Invoke();
}

void ButtonCustom::OnPointerUp(const engine::PointerEventData& e) {
    if (!_down.erase(e.PointerId)) return;
    if (!_down.empty()) return;
    Pressed = false;
    OnPointerUpAction.Invoke();
}

void ButtonCustom::OnDisabled() {
    // Both ends run: a control bound to enter/exit (slid onto) and also pressed must not stay on.
    bool wasPressed = Pressed, wasInside = PointerEnter;
    // State is cleared before the events, so listeners already see a released control.
    _down.clear();
    _inside.clear();
    Pressed = false;
    PointerEnter = false;
    if (wasPressed) OnPointerUpAction.Invoke();
    if (wasInside) OnPointerExitAction.Invoke();
}

}  // namespace game
