#pragma once
#include <array>

#include "engine/physics/RigidBody.h"
#include "game/ai/PositioningAIControl.h"

namespace game {

/// One sensor ray's result.
struct AISensorHit {
    bool Hit = false;
    float Distance = 0;  ///< m
    engine::Vec3 Point{0};
    engine::Ref<engine::RigidBody> Body;
};

/// Races along its path: looks ahead, slows for bends and for cars ahead, pulls out inside the
/// overtake zone to pass, backs up when stuck and resets the car when that did not help.
class RaceAIControl : public PositioningAIControl {
public:
    ::game::RaceAIConfig RaceAIConfig;
    float TargetDist = 0;                  ///< m along the path of the steering target
    float CurrentHorizontalOffset = 0;     ///< m, right of the line positive
    engine::Vec3 HorizontalOffset{0};      ///< the same as a world vector
    engine::Ref<engine::RigidBody> AheadRB;
    float DistanceToAheadCollider = engine::MaxFloat;
    std::array<AISensorHit, 3> MainHits;        ///< front-left, front-right, front-centre
    std::array<AISensorHit, 2> AdditionalHits;  ///< left side, right side
    std::array<engine::Vec3, 3> MainHitPoints{};       ///< car space
    std::array<engine::Vec3, 2> AdditionalHitPoints{}; ///< car space
    double LastMainHitsTime = -1e9;
    double LastAdditionalHitsTime = -1e9;

    std::string DriverKind() const override { return "race"; }
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;

    /// The bend-and-limit target speed lowered for a car ahead (speed u, DistanceToAheadCollider).
    float CarAheadSpeed(float v, float u) const;
    /// The sideways offset the sensors ask for (m, right positive) inside zones L (left) and R (right).
    float SidewaysTarget(float zoneLeft, float zoneRight);
    /// Moves CurrentHorizontalOffset toward the sensors' wish for one step.
    void UpdateHorizontalOffset(float dt);
    /// One front sweep and one side sweep now, whatever the timers say.
    void FrontSweep();
    void SideSweep();

private:
    void DriveForward(float dt);
    bool _ready = false;
};

}  // namespace game
