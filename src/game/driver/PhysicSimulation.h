#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// Steps the physics world by hand from the frame time while automatic stepping is off.
class PhysicSimulation : public engine::SceneScript {
public:
    void OnFrame() override;
    /// Frame time not yet stepped, s.
    float Accumulated() const { return _timer; }

private:
    float _timer = 0;
};

}  // namespace game
