#include "game/hud/TouchSwitch.h"

#include "engine/scene/SceneNode.h"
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
}

void TouchSwitch::OnStart() { Apply(MobileUI::TouchInUse()); }

void TouchSwitch::OnFrame() {
    MobileUI::NoteTouches();
    Apply(MobileUI::TouchInUse());
}

}  // namespace game
