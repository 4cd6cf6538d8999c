/*
 * Tracks how far along its path a car has come. PositioningSetup finds the path and the starting
 * distance, ProgressStep moves a progress point forward whenever the car passes it, and the lap,
 * finish and report queries read that distance. On a looped path the distance keeps growing over
 * the laps and is wrapped only for reporting.
 */
#include "game/ai/PositioningAIControl.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/CarController.h"

namespace game {

bool PositioningAIControl::PositioningSetup() {
    if (!AIPath) AIPath.Reset(::game::AIPath::FirstPath());
    if (!AIPath) {
        engine::Log::Error("AIPath not found");
        SetEnabled(false);
        return false;
    }
    if (!AIPath->HasCurve()) {
        engine::Log::Error("AIPath " + AIPath->Node()->Name + " needs at least two waypoints");
        SetEnabled(false);
        return false;
    }
    // Must come before BaseSetup, which copies the tuning out of the asset. The car's own asset
    // wins over the path's.
    if (!AIConfigAsset) AIConfigAsset = AIPath->AIConfigAsset;
    if (!AIConfigAsset) {
        engine::Log::Error("AIConfig not found");
        SetEnabled(false);
        return false;
    }
    if (!BaseSetup()) return false;
    ProgressDistance = StartDistance = NearestDistance(Node()->Position());
    ProgressPoint = AIPath->GetRoutePoint(ProgressDistance);
    SpeedLimit = ProgressPoint.SpeedLimit;
    return true;
}

float PositioningAIControl::NearestDistance(const engine::Vec3& point) const {
    ::game::AIPath* path = AIPath.Get();
    if (!path || !path->HasCurve()) return 0;
    float best = 0, bestSq = engine::MaxFloat, l, r, s;
    // Samples every 0.5 m up to the first distance at or past Length, so a 400 m path costs 801
    // samples. The strict comparison keeps the earlier distance on a tie.
    for (int i = 0;; ++i) {
        float d = 0.5f * static_cast<float>(i);
        engine::Vec3 p = path->GetRoutePosition(d, l, r, s);
        float sq = glm::dot(p - point, p - point);
        if (sq < bestSq) {
            bestSq = sq;
            best = d;
        }
        if (d >= path->Length) break;
    }
    return best;
}

bool PositioningAIControl::Finished() const {
    // ProgressStep clamps an open path's distance to exactly Length, so this comparison can become
    // true.
    return AIPath && !AIPath->LoopedPath && ProgressDistance >= AIPath->Length;
}

int PositioningAIControl::Laps() const {
    if (!AIPath || !AIPath->LoopedPath || !(AIPath->Length > 0)) return 0;
    // Counted from where the car joined, not from the path's start: start 90, progress 290 and
    // length 100 make 2 laps.
    return static_cast<int>(std::floor((ProgressDistance - StartDistance) / AIPath->Length));
}

float PositioningAIControl::PathDistance() const { return AIPath ? AIPath->WrapDistance(ProgressDistance) : 0.0f; }

void PositioningAIControl::ProgressStep(float dt) {
    ::game::AIPath* path = AIPath.Get();
    if (!path || !path->HasCurve() || !Car) return;
    const engine::Vec3 car = Node()->Position();
    // The 0.5 m minimum keeps the search moving for a slow or standing car. At 50 m/s and 0.02 s
    // the stride is 1 m.
    const float advance = std::max(Car->CurrentSpeed * dt, 0.5f);
    // A closed curve always has a point ahead of the car within one loop; the cap only guards odd data.
    int guard = static_cast<int>(path->Length / 0.5f) + 4;
    // A negative product means the point lies behind the car. A zero direction gives 0 and stops
    // the search. At an open path's end the point no longer moves, so there the guard ends the
    // loop.
    while (glm::dot(ProgressPoint.Direction, ProgressPoint.Position - car) < 0 && guard-- > 0) {
        ProgressDistance += advance;
        if (!path->LoopedPath) ProgressDistance = std::min(ProgressDistance, path->Length);
        ProgressPoint = path->GetRoutePoint(ProgressDistance);
    }
    SpeedLimit = ProgressPoint.SpeedLimit;
}

void PositioningAIControl::OnPhysicsStep() { ProgressStep(engine::Time::FixedDeltaTime()); }

}  // namespace game
