#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// Turns its node about its own up axis, e.g. a camera circling a menu backdrop.
class CameraRotator : public engine::SceneScript {
public:
    float Speed = 0;  ///< degrees per second of game time
    void OnFrame() override;
};

}  // namespace game
