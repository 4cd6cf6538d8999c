/*
 * Drives a car along its path by aiming between two look-ahead points and swinging the tail with
 * the hand brake. Each physics step advances the path progress, then derives angle, target speed
 * and pedals, and ends with the stuck check and a timed sensor sweep. The sweep's result is kept
 * between steps, so the speed choice uses what an earlier step saw.
 */
#include "game/ai/DriftAIControl.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"

namespace game {

void DriftAIControl::OnStart() {
    if (!PositioningSetup()) return;
    // Has to follow PositioningSetup, which may take the configuration from the path. A
    // configuration of another kind leaves the drift tuning at its defaults.
    if (auto* drift = dynamic_cast<DriftAIConfigAsset*>(AIConfigAsset.Get())) DriftAIConfig = drift->DriftAIConfig;
    else DriftAIConfig = {};
    engine::Vec3 size = Car->Bounds.Size();
    // Starts the ray outside the car's own body: a longest side of 4.5 m gives 2.75 m.
    SensorStart = std::max({size.x, size.y, size.z}) / 2 + 0.5f;
    // A drift is held on spinning rear wheels: a drift driver switches traction control off.
    Car->Steer.TCS = 0;
    _ready = true;
}

void DriftAIControl::Sweep() {
    AheadRB.Reset();
    DistanceToAhead = engine::MaxFloat;
    engine::SceneNode* n = Node();
    engine::Vec3 dir = n->Forward();
    if (engine::RigidBody* rb = Car->RB()) dir += engine::math::Normalized(rb->Velocity());
    dir = engine::math::Normalized(dir);
    // A car sliding straight backwards cancels its forward axis and leaves no usable direction. A
    // unit vector passes the 0.5 test.
    if (glm::dot(dir, dir) < 0.5f) dir = n->Forward();
    engine::Vec3 origin = n->Position() + n->Up() * DriftAIConfig.HitPointHeight + dir * SensorStart;
    for (const auto& h : engine::Physics::RaycastAll(origin, dir, DriftAIConfig.ObstacleHitDistance, AiDetectionMask,
                                                     engine::QueryTriggers::Collide, 4)) {
        // The first hit on another body is taken, which is the nearest only if the hits arrive
        // sorted by distance.
        if (h.Body == Car->RB()) continue;
        DistanceToAhead = h.Distance;
        AheadRB.Reset(h.Body);
        break;
    }
}

void DriftAIControl::OnPhysicsStep() {
    if (!_ready || !Car || !AIPath) return;
    const float dt = engine::Time::FixedDeltaTime();
    if (Finished()) {
        HandBrake = true;
        Horizontal = Acceleration = BrakeReverse = 0;
        TargetSpeed = 0;
        return;
    }
    ProgressStep(dt);
    if (BackingUpStep(dt)) return;

    const auto& c = BaseAIConfig;
    const float s = Car->CurrentSpeed;
    TargetPoint = AIPath->GetRoutePoint(ProgressDistance + c.OffsetToTargetPoint + c.SpeedFactorToTargetPoint * s);
    TurnPredictionPoint = AIPath->GetRoutePoint(ProgressDistance + c.OffsetTurnPrediction + c.SpeedFactorToTurnPrediction * s);
    TargetPointResult = (TargetPoint.Position + TurnPredictionPoint.Position) * 0.5f;
    const float a = AngleTo(TargetPointResult);
    float v = BendSpeed(a, c.MaxSpeed);
    if (AheadRB) {
        float u = glm::length(AheadRB->Velocity());
        // Fades toward the other car's speed as the gap closes: with v 30, u 20 and a gap of 5 in
        // 20 m, the result is 22.5. A faster car ahead never raises v.
        v = std::min(v, u + (v - u) * engine::math::Clamp01(DistanceToAhead / DriftAIConfig.ObstacleHitDistance));
    }
    TargetSpeed = std::min(v, SpeedLimit);
    // Relative speed error: target 15 at speed 20 gives -0.25. Near standstill the division is
    // avoided and full throttle is used.
    const float t = s > 1e-3f ? TargetSpeed / s - 1 : (TargetSpeed > 0 ? 1.0f : 0.0f);
    // Into a bend it is not yet sliding through: hand brake instead of the foot brake to swing the tail.
    if (std::fabs(a) > c.LookAngleSppedFactor && std::fabs(Car->VelocityAngle) < 15) {
        HandBrake = t < -0.1f;
        SetVertical(engine::math::Clamp(t, 0.0f, 1.0f));
    } else {
        HandBrake = false;
        SetVertical(engine::math::Clamp(t, -1.0f, 1.0f));
    }
    Horizontal = SteerToward(TargetPointResult);
    // A stuck step ends here and skips the sweep.
    if (StuckCheck(dt, true)) return;
    const double now = engine::Time::GameTime();
    if (now - LastHitTime >= DriftAIConfig.HitDellayTime) {
        LastHitTime = now;
        Sweep();
    }
}

}  // namespace game
