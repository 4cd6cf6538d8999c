#include "game/driver/HoldButton.h"

namespace game {

void HoldButton::OnPointerDown(const engine::PointerEventData& e) {
    bool first = _pointers.empty();
    _pointers.insert(e.PointerId);
    if (first) OnHeld.Invoke(true);
}

void HoldButton::OnPointerUp(const engine::PointerEventData& e) {
    if (_pointers.erase(e.PointerId) && _pointers.empty()) OnHeld.Invoke(false);
}

void HoldButton::OnDisabled() {
    // A press never released would leave the kick or a steering push held forever.
    if (_pointers.empty()) return;
    _pointers.clear();
    OnHeld.Invoke(false);
}

}  // namespace game
