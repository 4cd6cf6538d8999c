#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/data/AssetDatabase.h"
#include "engine/scene/SceneScript.h"
#include "game/ai/AIConfig.h"
#include "game/ai/AIPath.h"
#include "game/vehicle/ICarControl.h"

namespace engine {
class Collider;
}

namespace game {

class AITrigger;
class CarController;

/// Base of the AI drivers: a script on the car that fills in the driver values every physics step.
/// Holds the configuration, the boost zones and the stuck handling (back up, then reset) that every
/// driver of the family shares.
class BaseAIControl : public engine::SceneScript, public ICarControl {
public:
    BaseAIControl();

    engine::AssetRef<BaseAIConfigAsset> AIConfigAsset;
    ::game::BaseAIConfig BaseAIConfig;
    engine::Ref<CarController> Car;
    uint32_t AiDetectionMask = 0;  ///< layers the sensors see
    engine::Ref<AITrigger> ActiveTrigger;

    // Backing up when stuck.
    bool Reverse = false;
    float ReverseTimer = 0;       ///< s stuck, then s of backing up
    double LastReverseTime = 0;   ///< game time the last backing-up ended
    int Resets = 0;               ///< car resets this driver asked for

    // Where the driver looks, for its steering and for the developer overlay.
    AIPath::RoutePoint TargetPoint;
    AIPath::RoutePoint TurnPredictionPoint;
    float TargetSpeed = 0;  ///< m/s this step wants

    /// Acceleration = max(v, 0), BrakeReverse = max(-v, 0).
    void SetVertical(float v);
    /// The driver's kind for reports ("race", "drift", "pursuit", ...).
    virtual std::string DriverKind() const { return "base"; }

    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// Makes `zone` the active boost zone (null: none), switching boost as its probability says.
    void ChangeActiveTrigger(AITrigger* zone);

    /// Target speed for a bend of `angle` degrees between MinSpeed and `limit`: the limit straight
    /// ahead, MinSpeed at LookAngleSppedFactor, rising again beyond it.
    float BendSpeed(float angle, float limit) const;
    /// Signed angle (degrees, right positive) between the car's forward axis and a world point,
    /// flattened in car space.
    float AngleTo(const engine::Vec3& worldPoint) const;
    /// Steering value toward a world point: SetSteerAngleMultiplayer x angle / MaxSteerAngle, clamped.
    float SteerToward(const engine::Vec3& worldPoint) const;

protected:
    /// Car, detection mask and configuration. False when the driver cannot run.
    bool BaseSetup();
    /// While backing up: counts the time and keeps the control values. True while it runs.
    bool BackingUpStep(float dt);
    /// Stuck (slow with a pedal pressed): after ReverseWaitTime back up, or reset the car when the
    /// last backing-up ended less than BetweenReverseTimeForReset ago. True while stuck: the step ends there.
    bool StuckCheck(float dt, bool fullReverse);
    /// Seeded from the node's name: the AI's draws never shift the rest of the game's random stream.
    engine::Random _random;

private:
    int _activeTriggerShapes = 0;
};

}  // namespace game
