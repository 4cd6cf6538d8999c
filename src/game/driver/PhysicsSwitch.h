#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// Holds the physics world's automatic stepping at EnablePhysics.
class PhysicsSwitch : public engine::SceneScript {
public:
    bool EnablePhysics = true;  ///< false: steps only run by hand (PhysicSimulation)
    void OnCreated() override { Apply(); }
    void OnFrame() override { Apply(); }
    void Apply();
};

}  // namespace game
