/*
 * Loads the menu scene when Escape goes down, directly if there is no LoadScene instance; in the
 * menu itself the key does nothing.
 */
#include "game/frame/EscapeToMenu.h"

#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "game/frame/LoadScene.h"

namespace game {

void EscapeToMenu::OnFrame() {
    if (!engine::Input::GetKeyDown(engine::Key::Escape)) return;
    if (engine::SceneManager::ActiveSceneName() == MenuScene) return;
    if (LoadScene* loader = LoadScene::Instance()) loader->Load(MenuScene);
    else engine::SceneManager::LoadScene(MenuScene);
}

}  // namespace game
