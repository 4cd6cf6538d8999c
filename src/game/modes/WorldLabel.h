#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// Pins a world-space canvas on its node's spot in the view of the camera in use; far away or
/// behind the camera it hides.
class WorldLabel : public engine::SceneScript {
public:
    float MaxDistance = 90.0f;  ///< m

    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace game
