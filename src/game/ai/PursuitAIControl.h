#pragma once
#include "engine/physics/RigidBody.h"
#include "game/ai/BaseAIControl.h"

namespace game {

/// Waits with the hand brake on until it notices its target, then chases it for good: aims where
/// the target will be and rams it.
class PursuitAIControl : public BaseAIControl {
public:
    ::game::PursuitAIConfig PursuitAIConfig;
    engine::Ref<engine::RigidBody> TargetRB;  ///< the body to chase
    /// With no TargetRB, chase the player's car (the map cannot name it: it is spawned at run time).
    bool ChasePlayer = false;
    bool InPursuit = false;
    float SensorStart = 0;  ///< m ahead of the car's centre
    double LastCheckTime = -1e9;

    std::string DriverKind() const override { return "pursuit"; }
    void OnStart() override;
    void OnPhysicsStep() override;

    /// Starts the pursuit when the target is near or in clear sight (the sight test at most every
    /// HitDellayTime seconds).
    void CheckVisibility();

private:
    engine::RigidBody* Target();
    bool _ready = false;
};

}  // namespace game
