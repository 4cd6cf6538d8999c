#pragma once
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/SceneScript.h"

namespace game {

/// Pins a world-space canvas on its node's spot in the view of the camera in use; far away or
/// behind the camera it hides.
class WorldLabel : public engine::SceneScript {
public:
    float MaxDistance = 90.0f;  ///< m

    /// Where a label at `world` shows on screen (pixels, origin top-left) through the camera in
    /// use, or nullopt when it is behind the near plane or more than maxDistance deep in the view.
    static std::optional<engine::Vec2> ScreenPoint(engine::Vec3 world, float maxDistance);

    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace game
