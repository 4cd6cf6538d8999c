/*
 * Keeps a car parked on its hand brake until a target body is noticed, then chases it. OnStart
 * must succeed before a physics step does anything. Each step runs the visibility test, which can
 * set InPursuit but does not clear it once set, and then either parks the car or derives an aim
 * point and a speed from the target's position and velocity. A back-up manoeuvre in progress takes
 * the step before any of that steering.
 */
#include "game/ai/PursuitAIControl.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneNode.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

void PursuitAIControl::OnStart() {
    if (!BaseSetup()) return;
    if (auto* p = dynamic_cast<PursuitAIConfigAsset*>(AIConfigAsset.Get())) PursuitAIConfig = p->PursuitAIConfig;
    else PursuitAIConfig = {};
    engine::Vec3 size = Car->Bounds.Size();
    // Half the longest side plus 0.1 m starts the sight ray beyond the bodywork: a 2 x 1.5 x 4.4 m
    // car gives 2.3 m.
    SensorStart = std::max({size.x, size.y, size.z}) / 2 + 0.1f;
    _ready = true;
}

engine::RigidBody* PursuitAIControl::Target() {
    // Looked up again on each call until a player car exists. The driver's own car is refused, so
    // it cannot chase itself.
    if (!TargetRB && ChasePlayer)
        if (PlayerController* pc = PlayerController::Instance())
            if (CarController* car = pc->Car.Get())
                if (car != Car.Get()) TargetRB.Reset(car->RB());
    return TargetRB.Get();
}

void PursuitAIControl::CheckVisibility() {
    engine::RigidBody* target = Target();
    if (InPursuit || !target) return;
    engine::SceneNode* n = Node();
    const engine::Vec3 to = target->Node()->Position() - n->Position();
    if (glm::length(to) <= PursuitAIConfig.VisibilityAreaIgnoreObstacle) {
        InPursuit = true;
        return;
    }
    const double now = engine::Time::GameTime();
    if (now - LastCheckTime < PursuitAIConfig.HitDellayTime) return;
    LastCheckTime = now;
    // A target beside or behind goes unseen, and the look is already spent, so the next one waits
    // the full HitDellayTime.
    if (glm::dot(to, n->Forward()) <= 0) return;
    engine::Vec3 origin = n->TransformPoint(Car->Bounds.Center) + n->Forward() * SensorStart + n->Up() * PursuitAIConfig.HitPointHeight;
    engine::Vec3 dir = target->Node()->TransformPoint(Car->Bounds.Center) - origin;
    for (const auto& h : engine::Physics::RaycastAll(origin, dir, PursuitAIConfig.VisibilityArea, PursuitAIConfig.ObstacleHitMask,
                                                     engine::QueryTriggers::Ignore, 4)) {
        if (h.Body && h.Body == Car->RB()) continue;
        InPursuit = h.Body == target;  // anything else in the way hides the target
        return;
    }
}

void PursuitAIControl::OnPhysicsStep() {
    if (!_ready || !Car) return;
    const float dt = engine::Time::FixedDeltaTime();
    CheckVisibility();
    engine::RigidBody* target = Target();
    if (!InPursuit || !target) {
        Horizontal = Acceleration = BrakeReverse = 0;
        HandBrake = true;
        TargetSpeed = 0;
        return;
    }
    HandBrake = false;
    if (BackingUpStep(dt)) return;
    const auto& c = BaseAIConfig;
    const engine::Vec3 at = target->Node()->Position(), vel = target->Velocity();
    // The factors act as seconds of lead: a sum of 0.5 with a target at 20 m/s aims 10 m ahead of
    // it.
    TargetPoint.Position = at + vel * (c.OffsetToTargetPoint + c.SpeedFactorToTargetPoint);
    TurnPredictionPoint.Position = at + vel * (c.OffsetTurnPrediction + c.SpeedFactorToTurnPrediction);
    TargetPoint.Direction = TurnPredictionPoint.Direction = engine::math::Normalized(vel);
    const bool behind = glm::dot(TargetPoint.Position - Node()->Position(), Node()->Forward()) < 0;
    const float v = behind ? c.MinSpeed : BendSpeed(AngleTo(TurnPredictionPoint.Position), c.MaxSpeed);
    TargetSpeed = v;
    const float s = Car->CurrentSpeed;
    // The relative speed error is the pedal request: 15 wanted at 20 m/s gives -0.25, and double
    // the speed or more gives 1. Near standstill the division is avoided.
    SetVertical(s > 1e-3f ? engine::math::Clamp(v / s - 1, -1.0f, 1.0f) : 1.0f);
    Horizontal = SteerToward(TargetPoint.Position);
    StuckCheck(dt, false);
}

}  // namespace game
