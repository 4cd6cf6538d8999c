/*
 * Switches the finish switcher on for the two colour windows and off for any other custom window
 * title; without a Menu at start nothing is connected.
 */
#include "game/garage/MaterialTypeHider.h"

#include "engine/scene/SceneNode.h"
#include "game/menu/Menu.h"

namespace game {

void MaterialTypeHider::OnStart() {
    Menu* menu = Menu::Instance();
    if (!menu) return;
    engine::Ref<MaterialTypeHider> self(this);
    _custom = menu->OnWindowOpenedCustom.AddListener([self](const std::string& window) {
        if (!self || !self->_materialSwitcher) return;
        self->_materialSwitcher->SetActive(window == "Customize Paint" || window == "Customize Wheel Color");
    });
}

}  // namespace game
