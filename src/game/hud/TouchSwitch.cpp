/*
 * Switches a HUD between touch controls and key hints, and can move one widget along with them.
 * The start and frame hooks pass the current touch state to one routine, which does its work on
 * the first call and then only when that state changes.
 */
#include "game/hud/TouchSwitch.h"

#include "engine/scene/SceneNode.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/MobileUI.h"

namespace game {

void TouchSwitch::Apply(bool touch) {
    if (_applied && touch == _touch) return;
    _applied = true;
    _touch = touch;
    for (auto& n : TouchNodes)
        if (n) n->SetActive(touch);
    for (auto& n : KeyNodes)
        if (n) n->SetActive(!touch);
    if (!MoveRect) return;
    if (!_saved) {
        _saved = true;
        // Saved once, before the first overwrite below, so that leaving touch restores the scene's
        // own layout.
        _anchorMin = MoveRect->AnchorMin;
        _anchorMax = MoveRect->AnchorMax;
        _pivot = MoveRect->Pivot;
        _position = MoveRect->AnchoredPosition;
    }
    MoveRect->AnchorMin = touch ? TouchAnchor : _anchorMin;
    MoveRect->AnchorMax = touch ? TouchAnchor : _anchorMax;
    MoveRect->Pivot = touch ? TouchAnchor : _pivot;
    MoveRect->AnchoredPosition = touch ? TouchPosition : _position;
}

void TouchSwitch::OnStart() { Apply(MobileUI::TouchInUse()); }

void TouchSwitch::OnFrame() {
    MobileUI::NoteTouches();
    Apply(MobileUI::TouchInUse());
}

}  // namespace game
