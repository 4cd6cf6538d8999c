#include "game/menu/MenuTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/menu/Menu.h"

namespace game {

namespace {
void DescribeMenu(engine::TypeBuilder<Menu>& t) {
    t.Operation("OpenWindow", &Menu::OpenWindow).Operation("OpenPreviousWindow", &Menu::OpenPreviousWindow);
}
}  // namespace

void RegisterMenuTypes() { WP_REGISTER_COMPONENT(Menu, "Menu", DescribeMenu); }

}  // namespace game
