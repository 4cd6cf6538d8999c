#pragma once
#include <string>

#include "engine/scene/SceneScript.h"

namespace game {

/// Escape leaves a driving scene for the menu through the scene loader (until the pause screen
/// takes Escape over).
class EscapeToMenu : public engine::SceneScript {
public:
    std::string MenuScene = "Menu";
    void OnFrame() override;
};

}  // namespace game
