#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// The on-screen respawn button: asks for a respawn with the cool-down.
class RespawnButton : public engine::SceneScript {
public:
    void Respawn();
};

}  // namespace game
