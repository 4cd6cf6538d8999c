#pragma once
#include "game/ai/BaseAIControl.h"

namespace game {

/// AI drivers that follow a path and track their progress along it. The player's input never
/// takes over their car (CarControllerInput leaves them in control).
class PositioningAIControl : public BaseAIControl {
public:
    engine::Ref<::game::AIPath> AIPath;  ///< the scene's first path when empty
    float SpeedLimit = 0;                ///< m/s at the progress point
    float ProgressDistance = 0;          ///< m along the path (grows past Length on a loop)
    ::game::AIPath::RoutePoint ProgressPoint;
    float StartDistance = 0;             ///< where the progress began

    /// An open path whose end has been reached.
    bool Finished() const;
    /// Whole loops driven since the start.
    int Laps() const;
    /// Where along the path the car is, 0..Length.
    float PathDistance() const;
    std::string DriverKind() const override { return "positioning"; }

    void OnStart() override { PositioningSetup(); }
    void OnPhysicsStep() override;

    /// Moves the progress point past the car.
    void ProgressStep(float dt);
    /// The path distance (sampled every 0.5 m) nearest to a world point.
    float NearestDistance(const engine::Vec3& point) const;

protected:
    /// Path, configuration and the start of the progress. False (and the driver off) when it cannot run.
    bool PositioningSetup();
};

}  // namespace game
