#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// Steers the thrown driver from the keyboard (A/D or arrows sideways, W/S or arrows forward and
/// back), the same way the on-screen flight buttons do.
class FlyKeys : public engine::SceneScript {
public:
    void OnFrame() override;

private:
    bool _left = false, _right = false, _forward = false, _back = false;
};

}  // namespace game
