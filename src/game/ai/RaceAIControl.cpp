/*
 * Drives a car along a path while reacting to other cars through ray sensors. Each physics step
 * advances the progress point, steers and sets the speed from the last stored sensor hits, and
 * then refreshes those hits when their timers are due, so driving reacts to a sweep from the next
 * step on. The front hits yield the car ahead and its distance, which lower the speed and hasten
 * the sideways move; the side hits decide when the car may return to the line. OnStart has to
 * place the sensor points first.
 */
#include "game/ai/RaceAIControl.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/DebugDraw.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"

namespace game {

namespace {
// Nearest hit that is not the car itself (its own detection volume or body).
bool CastSensor(const engine::Vec3& origin, const engine::Vec3& dir, float range, uint32_t mask,
                const engine::RigidBody* self, AISensorHit& out) {
    // Cleared first, so a ray that finds nothing does not leave the previous sweep's hit standing.
    out = {};
    for (const auto& h : engine::Physics::RaycastAll(origin, dir, range, mask, engine::QueryTriggers::Collide, 4)) {
        if (self && h.Body == self) continue;
        out.Hit = true;
        out.Distance = h.Distance;
        out.Point = h.Point;
        out.Body.Reset(h.Body);
        return true;
    }
    return false;
}
}  // namespace

void RaceAIControl::OnStart() {
    if (!PositioningSetup()) return;
    if (auto* race = dynamic_cast<RaceAIConfigAsset*>(AIConfigAsset.Get())) RaceAIConfig = race->RaceAIConfig;
    else RaceAIConfig = {};
    const engine::Bounds& b = Car->Bounds;
    const float w = b.Size().x, l = b.Size().z, h = RaceAIConfig.HitPointHeight;
    const float mainX = w / 2 + RaceAIConfig.OffsetForMainHitPoints;
    const float sideX = w / 2 + RaceAIConfig.OffsetForAdditionalHitPoints;
    // The outer points sit at the front corners, moved sideways by the offset: a 2 m wide car with
    // 0.1 gets x = -1.1 and 1.1. The third starts 1 m ahead of the nose.
    MainHitPoints = {engine::Vec3(-mainX, h, l / 2), engine::Vec3(mainX, h, l / 2), engine::Vec3(b.Center.x, h, l / 2 + 1)};
    AdditionalHitPoints = {engine::Vec3(-sideX, h, -l / 2), engine::Vec3(sideX, h, -l / 2)};
    _ready = true;
}

void RaceAIControl::OnPhysicsStep() {
    if (!_ready || !Car || !AIPath) return;
    const float dt = engine::Time::FixedDeltaTime();
    if (!AIPath->LoopedPath) {
        // Only an open path can end; the car is then held on the hand brake with the pedals
        // released and nothing further is computed.
        HandBrake = Finished();
        if (HandBrake) {
            Horizontal = Acceleration = BrakeReverse = 0;
            TargetSpeed = 0;
            return;
        }
    } else {
        HandBrake = false;
    }
    ProgressStep(dt);
    // Progress has to advance even while backing up, but the forward driving below must not
    // overwrite the controls of that manoeuvre.
    if (BackingUpStep(dt)) return;
    DriveForward(dt);
    if (StuckCheck(dt, false)) return;
    const double now = engine::Time::GameTime();
    // Each sweep has its own timer, and the start value of -1e9 makes both due on the first step
    // that gets here.
    if (now - LastMainHitsTime >= RaceAIConfig.MainHitDellayTime) {
        LastMainHitsTime = now;
        FrontSweep();
    }
    if (now - LastAdditionalHitsTime >= RaceAIConfig.AdditionalHitDellayTime) {
        LastAdditionalHitsTime = now;
        SideSweep();
    }
}

float RaceAIControl::CarAheadSpeed(float v, float u) const {
    // With v = 30, u = 20 and Aggressiveness 0.5, m is 25. At 12 m and an ObstacleHitDistance of
    // 20, g is 0.5 and the result 27.5; at 2 m or nearer it is 25. The final min keeps a faster
    // car ahead from raising the speed above v.
    const float g = engine::math::Clamp01((DistanceToAheadCollider - 2) / RaceAIConfig.ObstacleHitDistance);
    const float m = u + (v - u) * engine::math::Clamp01(RaceAIConfig.Aggressiveness);
    return std::min(v, m + (v - m) * g);
}

void RaceAIControl::DriveForward(float dt) {
    const auto& c = BaseAIConfig;
    const float s = Car->CurrentSpeed;
    TargetDist = ProgressDistance + c.OffsetToTargetPoint + c.SpeedFactorToTargetPoint * s;
    TargetPoint = AIPath->GetRoutePoint(TargetDist);
    TurnPredictionPoint = AIPath->GetRoutePoint(ProgressDistance + c.OffsetTurnPrediction + c.SpeedFactorToTurnPrediction * s);

    float v = BendSpeed(AngleTo(TurnPredictionPoint.Position), SpeedLimit);
    // A sensor hit without a rigid body leaves AheadRB empty, so it does not lower the speed here.
    if (AheadRB) v = CarAheadSpeed(v, glm::length(AheadRB->Velocity()));
    TargetSpeed = std::min(SpeedLimit, v);
    // Full throttle from a standstill; a zero target at rest asks for nothing.
    SetVertical(s > 1e-3f ? engine::math::Clamp(TargetSpeed / s - 1, -1.0f, 1.0f) : (TargetSpeed > 0 ? 1.0f : 0.0f));

    UpdateHorizontalOffset(dt);
    // Up cross forward, (0,1,0) x (0,0,1), is (1,0,0), the right-hand side. Swapping the operands
    // would mirror every overtaking move.
    HorizontalOffset = CurrentHorizontalOffset * engine::math::Normalized(glm::cross(Node()->Up(), TargetPoint.Direction));
    Horizontal = SteerToward(TargetPoint.Position + HorizontalOffset);
}

float RaceAIControl::SidewaysTarget(float zoneLeft, float zoneRight) {
    const bool fl = MainHits[0].Hit, fr = MainHits[1].Hit, fc = MainHits[2].Hit;
    const float cur = CurrentHorizontalOffset;
    if (fl && fr) {
        if (BaseAIConfig.OffsetToTargetPoint == 0) return _random.Value() < 0.5f ? zoneRight : -zoneLeft;
        // With both corners blocked the car pulls away from the nearer obstacle: one closer on the
        // left sends it to the right edge of the zone.
        return MainHits[0].Distance < MainHits[1].Distance ? zoneRight : -zoneLeft;
    }
    if (fl) return zoneRight;
    if (fr) return -zoneLeft;
    // Blocked only in the centre, the car carries on to the side it is already on; from the line
    // itself it goes left.
    if (fc) return cur > 0 ? zoneRight : -zoneLeft;
    // No car ahead: a car alongside keeps the offset, a free side lets the car return to the line.
    if (!AdditionalHits[0].Hit && cur > 0) return 0;
    // Reached with no offset, with an offset to the left, or with one to the right and a car on
    // the left. A car on the right therefore holds a left offset, and the last line drops it once
    // that side is free.
    if (AdditionalHits[1].Hit) return cur;
    return cur < 0 ? 0 : cur;
}

void RaceAIControl::UpdateHorizontalOffset(float dt) {
    const float zoneLeft = TargetPoint.OvertakeZoneLeft, zoneRight = TargetPoint.OvertakeZoneRight;
    const float target = SidewaysTarget(zoneLeft, zoneRight);
    // The nearer the car ahead, the faster the move: 5 m of a 20 m range gives 0.75, 15 m gives
    // 0.25. Without one the car drifts at 0.2.
    const float rate = AheadRB ? 1 - DistanceToAheadCollider / RaceAIConfig.ObstacleHitDistance : 0.2f;
    CurrentHorizontalOffset = engine::math::MoveTowards(CurrentHorizontalOffset, target,
                                                        std::max(rate, 0.0f) * dt * RaceAIConfig.ChangeHorizontalOffsetSpeed);
    // The zone belongs to the current target point and may narrow along the path, so an offset
    // that was allowed a step ago is cut back at once.
    CurrentHorizontalOffset = engine::math::Clamp(CurrentHorizontalOffset, -zoneLeft, zoneRight);
}

void RaceAIControl::FrontSweep() {
    AheadRB.Reset();
    DistanceToAheadCollider = engine::MaxFloat;
    engine::SceneNode* n = Node();
    const float range = RaceAIConfig.ObstacleHitDistance;
    for (size_t i = 0; i < MainHits.size(); ++i) {
        const engine::Vec3& p = MainHitPoints[i];
        engine::Vec3 origin = n->TransformPoint(p);
        engine::Vec3 dir = n->TransformDirection(glm::normalize(engine::Vec3(-p.x * RaceAIConfig.OffsetForMainHitDirections, 0, range)));
        float r = i == 2 ? range / 2 : range;
        // The cast stands first in the condition because it must refresh MainHits for every ray,
        // also for those farther away than the nearest hit so far.
        if (CastSensor(origin, dir, r, AiDetectionMask, Car->RB(), MainHits[i]) && MainHits[i].Distance < DistanceToAheadCollider) {
            DistanceToAheadCollider = MainHits[i].Distance;
            AheadRB = MainHits[i].Body;
        }
    }
}

void RaceAIControl::SideSweep() {
    engine::SceneNode* n = Node();
    // These rays start at the rear corners, so the car's length is added to make them reach
    // ObstacleHitDistance beyond the nose.
    const float range = RaceAIConfig.ObstacleHitDistance + Car->Bounds.Size().z;
    for (size_t i = 0; i < AdditionalHits.size(); ++i)
        CastSensor(n->TransformPoint(AdditionalHitPoints[i]), n->Forward(), range, AiDetectionMask, Car->RB(), AdditionalHits[i]);
}

void RaceAIControl::OnFrame() {
    BaseAIControl::OnFrame();
    if (!engine::DebugDraw::Enabled() || !_ready) return;
    engine::SceneNode* n = Node();
    for (size_t i = 0; i < MainHits.size(); ++i) {
        engine::Vec3 from = n->TransformPoint(MainHitPoints[i]);
        engine::Color tint = MainHits[i].Hit ? engine::Color{1, 0.2f, 0.2f, 1} : engine::Color{1, 1, 1, 0.35f};
        // A hit point is a world position from the last sweep, so the red line's end stays put
        // while its start moves with the car until the next sweep.
        engine::Vec3 to = MainHits[i].Hit ? MainHits[i].Point
                                          : from + n->TransformDirection(glm::normalize(engine::Vec3(
                                                       -MainHitPoints[i].x * RaceAIConfig.OffsetForMainHitDirections, 0,
                                                       RaceAIConfig.ObstacleHitDistance))) *
                                                       (i == 2 ? RaceAIConfig.ObstacleHitDistance / 2 : RaceAIConfig.ObstacleHitDistance);
        engine::DebugDraw::Line(from, to, tint);
    }
}

}  // namespace game
