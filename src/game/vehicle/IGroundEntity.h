#pragma once
#include "engine/core/Math.h"
#include "engine/scene/SceneScript.h"
#include "game/vehicle/GroundConfig.h"

namespace game {

/// A drivable surface that knows what it is made of.
class IGroundEntity : public engine::SceneScript {
public:
    /// The surface at a world point.
    virtual GroundConfigPtr GetGroundConfig(const engine::Vec3& position) = 0;
};

}  // namespace game
