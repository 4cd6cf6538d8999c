#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class CanvasGroup;
}

namespace game {

/// Shows its node's fade group only while the menu's current window is one of Windows, so a
/// panel that lives outside the window canvases (the quest list, the reward buttons) appears with
/// the screen it belongs to.
class MenuWindowVisibility : public engine::SceneScript {
public:
    std::vector<std::string> Windows{"Main"};
    float FadeSpeed = 5;  ///< 1/s of real time

    void OnStart() override;
    void OnFrame() override;

private:
    engine::Ref<engine::CanvasGroup> _group;
};

}  // namespace game
