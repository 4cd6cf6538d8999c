#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/SceneNode.h"

namespace game {

/// Surface kinds the wheels tell apart.
enum class GroundType { Default = 0, Asphalt = 1, Ground = 2, Sand = 3, Gravel = 4, Dirt = 5, Desert = 6 };

/// One surface of the ground table (designer data).
struct GroundConfig {
    std::string Caption;
    game::GroundType GroundType = game::GroundType::Default;
    engine::Ref<engine::SceneNode> IdleParticles;  ///< effect template while rolling
    engine::Ref<engine::SceneNode> SlipParticles;  ///< effect template while slipping
    bool TemperatureDependent = false;            ///< slip effects follow tyre heat
    bool SpeedDependent = false;                  ///< idle effects follow speed
    float WheelStiffness = 0;                     ///< tyre grip multiplier, >= 0
};

/// Configs are shared read-only between the table and the wheels that stand on them.
using GroundConfigPtr = std::shared_ptr<const GroundConfig>;

}  // namespace game
