#pragma once
#include "engine/physics/RigidBody.h"
#include "game/ai/PositioningAIControl.h"

namespace game {

/// Drifts through the bends of its path: pulls the hand brake into a bend it is not sliding in yet
/// and steers between the look-ahead and the bend prediction.
class DriftAIControl : public PositioningAIControl {
public:
    ::game::DriftAIConfig DriftAIConfig;
    engine::Vec3 TargetPointResult{0};  ///< midpoint of the steering target and the bend prediction
    float SensorStart = 0;              ///< m ahead of the car's origin
    engine::Ref<engine::RigidBody> AheadRB;
    float DistanceToAhead = engine::MaxFloat;
    double LastHitTime = -1e9;

    std::string DriverKind() const override { return "drift"; }
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    void Sweep();
    bool _ready = false;
};

}  // namespace game
