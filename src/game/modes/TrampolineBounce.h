#pragma once
#include "engine/scene/SceneScript.h"

namespace engine {
class Collider;
}

namespace game {

/// A trampoline bed: a body that drops into its trigger volume is thrown up at BounceSpeed. Wheels
/// ride on rays, not contacts, so a springy material alone would never bounce a car.
class TrampolineBounce : public engine::SceneScript {
public:
    float BounceSpeed = 13;  ///< m/s upward
    /// Share of the horizontal speed kept, so a chain of pads can be planned.
    float KeepHorizontal = 1;

    void OnTriggerEnter(engine::Collider& other) override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace game
