#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// A constant rotator for obstacles and signs: turns about the down axis (clockwise seen from above).
class RotateGO : public engine::SceneScript {
public:
    float Speed = 10;  ///< degrees per second of game time
    void OnFrame() override;
};

}  // namespace game
