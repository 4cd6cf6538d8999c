/*
 * Compares the menu's current window name with a list on each frame and fades the node's canvas
 * group in or out.
 */
#include "game/menu/MenuWindowVisibility.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menu/Menu.h"

namespace game {

void MenuWindowVisibility::OnStart() {
    auto* g = Node()->GetComponent<engine::CanvasGroup>();
    if (!g) g = Node()->AddComponent<engine::CanvasGroup>();
    _group.Reset(g);
}

void MenuWindowVisibility::OnFrame() {
    if (!_group) return;
    Menu* menu = Menu::Instance();
    bool shown = !menu || std::find(Windows.begin(), Windows.end(), menu->CurrentWindowName()) != Windows.end();
    // Input switches at once while the alpha follows: at speed 5 a full fade takes 0.2 s. Without
    // a Menu the node counts as shown.
    _group->BlocksRaycasts = shown;
    _group->Interactable = shown;
    float step = FadeSpeed * engine::Time::UnscaledDeltaTime();
    _group->Alpha = engine::math::Clamp01(_group->Alpha + (shown ? step : -step));
}

}  // namespace game
