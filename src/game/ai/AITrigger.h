#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// A trigger volume along a track where AI cars may use their boost: an AI car entering it switches
/// boost on with BoostProbability and off again when it leaves.
class AITrigger : public engine::SceneScript {
public:
    float BoostProbability = 0;  ///< 0..1
    bool Boost() const { return BoostProbability > 0; }
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace game
