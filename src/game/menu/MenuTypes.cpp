/*
 * Binds the menu components to the type registry under fixed names. Each Describe function lists
 * the fields and operations of one type, and RegisterMenuTypes joins it to the component's name.
 */
#include "game/menu/MenuTypes.h"

#include "engine/data/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/Menu.h"
#include "game/menu/MenuInput.h"
#include "game/menu/MenuWindowVisibility.h"

namespace game {

namespace {
// The quoted names are separate from the C++ ones, so renaming a method leaves them unchanged.
// CloseActiveWindows is public but is not listed here.
void DescribeMenu(engine::TypeBuilder<Menu>& t) {
    t.Operation("OpenWindow", &Menu::OpenWindow).Operation("OpenPreviousWindow", &Menu::OpenPreviousWindow);
}
void DescribeInput(engine::TypeBuilder<MenuInput>& t) {
    t.Field("FocusFrame", &MenuInput::FocusFrame)
        .Field("RepeatDelay", &MenuInput::RepeatDelay)
        .Field("RepeatInterval", &MenuInput::RepeatInterval)
        .Field("FramePadding", &MenuInput::FramePadding);
    t.Operation("AskQuit", &MenuInput::AskQuit).Operation("Back", &MenuInput::Back);
}
void DescribeVisibility(engine::TypeBuilder<MenuWindowVisibility>& t) {
    t.Field("Windows", &MenuWindowVisibility::Windows).Field("FadeSpeed", &MenuWindowVisibility::FadeSpeed);
}
}  // namespace

void RegisterMenuTypes() {
    WP_REGISTER_COMPONENT(Menu, "Menu", DescribeMenu);
    WP_REGISTER_COMPONENT(MenuInput, "MenuInput", DescribeInput);
    WP_REGISTER_COMPONENT(MenuWindowVisibility, "MenuWindowVisibility", DescribeVisibility);
}

}  // namespace game
