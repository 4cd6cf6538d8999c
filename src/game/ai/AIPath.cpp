/*
 * Turns a list of waypoints into a smooth route addressed by distance in metres. Build stores the
 * waypoint positions and their running distances; GetRoutePosition finds the segment for a
 * distance and interpolates position, overtaking zones and speed limit, and GetRoutePoint adds a
 * direction. Created paths are also kept in a shared list. Moving a waypoint or changing
 * LoopedPath takes effect on the curve only after another Build.
 */
#include "game/ai/AIPath.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DebugDraw.h"

namespace game {

namespace {
// Leaked on purpose: paths of template assets may be released after ordinary statics are gone.
std::vector<engine::Ref<AIPath>>& PathList() {
    static auto* list = new std::vector<engine::Ref<AIPath>>();
    return *list;
}
engine::Ref<AIPath>& First() {
    static auto* first = new engine::Ref<AIPath>();
    return *first;
}
// Remainder that stays in 0..n-1 for negative a as well: Mod(-1, 4) is 3. An n of 0 or less gives
// 0 and avoids dividing by zero.
int Mod(int a, int n) { return n > 0 ? ((a % n) + n) % n : 0; }
}  // namespace

std::vector<engine::Ref<AIPath>>& AIPath::AIPaths() { return PathList(); }
AIPath* AIPath::FirstPath() { return First().Get(); }

engine::Vec3 AIPath::WaypointPosition(const WaypointData& w) {
    return w.Point ? w.Point->Position() : engine::Vec3(0);
}

void AIPath::OnCreated() {
    auto& list = PathList();
    // Empty references are dropped first, so a list holding nothing else counts as empty and this
    // path becomes the first.
    std::erase_if(list, [](const engine::Ref<AIPath>& p) { return !p; });
    if (list.empty()) First().Reset(this);
    list.emplace_back(this);
    Build();
}

void AIPath::OnDestroyed() {
    std::erase_if(PathList(), [this](const engine::Ref<AIPath>& p) { return !p || p.Get() == this; });
}

void AIPath::Build() {
    Points.clear();
    Distances.clear();
    Length = 0;
    PointsCount = static_cast<int>(Waypoints.size());
    // The clamp writes back into the waypoint, so raising MaxSpeedLimit later does not bring back
    // a limit already cut.
    for (auto& w : Waypoints) w.SpeedLimit = engine::math::Clamp(w.SpeedLimit, 0.0f, std::max(0.0f, MaxSpeedLimit));
    if (PointsCount < 2) return;
    float running = 0;
    for (int i = 0; i < PointsCount; ++i) {
        engine::Vec3 p = WaypointPosition(Waypoints[static_cast<size_t>(i)]);
        Points.push_back(p);
        Distances.push_back(running);
        running += glm::distance(p, WaypointPosition(Waypoints[static_cast<size_t>(Mod(i + 1, PointsCount))]));
    }
    // A loop repeats its first point at the end to close the curve. Four corners of a 10 m square
    // give distances 0, 10, 20, 30, 40 and length 40; left open, they stop at 30.
    if (LoopedPath) {
        Distances.push_back(running);
        Points.push_back(Points.front());
    }
    Length = Distances.back();
}

float AIPath::WrapDistance(float dist) const {
    if (!(Length > 0)) return 0;
    // An open path holds its ends: a distance before the start is the start.
    return LoopedPath ? engine::math::Repeat(dist, Length) : engine::math::Clamp(dist, 0.0f, Length);
}

engine::Vec3 AIPath::GetRoutePosition(float dist, float& overtakeZoneLeft, float& overtakeZoneRight,
                                      float& speedLimit) {
    overtakeZoneLeft = overtakeZoneRight = speedLimit = 0;
    if (!HasCurve()) return engine::Vec3(0);
    const int n = PointsCount;
    const int count = static_cast<int>(Distances.size());
    const float d = WrapDistance(dist);
    // k becomes the first entry beyond d, so the segment runs from k - 1 to k. On the looped
    // square, d = 25 gives k = 3, points 2 and 3, and I = 0.5. At the very end of an open path no
    // entry is beyond d and k stays at count.
    int k = count;
    for (int i = 0; i < count; ++i)
        if (d < Distances[static_cast<size_t>(i)]) {
            k = i;
            break;
        }
    P1n = Mod(k + n - 1, n);
    P2n = Mod(k, n);
    const float d1 = Distances[static_cast<size_t>(P1n)];
    // Wraps by count, not n, so the closing segment of a loop reads the total length: for d = 35,
    // P2n is 0 but d2 is 40. At the end of an open path d2 is 0, which makes I 0 and yields the
    // last point.
    const float d2 = Distances[static_cast<size_t>(Mod(k, count))];
    I = d1 == d2 ? 0.0f : engine::math::Clamp01((d - d1) / (d2 - d1));

    const WaypointData& a = Waypoints[static_cast<size_t>(P1n)];
    const WaypointData& b = Waypoints[static_cast<size_t>(P2n)];
    overtakeZoneLeft = engine::math::LerpUnclamped(a.OvertakeZoneLeft, b.OvertakeZoneLeft, I);
    overtakeZoneRight = engine::math::LerpUnclamped(a.OvertakeZoneRight, b.OvertakeZoneRight, I);
    speedLimit = engine::math::LerpUnclamped(a.SpeedLimit, b.SpeedLimit, I);

    if (LoopedPath) {
        P3n = Mod(k + 1, n);
        P0n = Mod(k + n - 2, n);
    } else {
        // An open path has no neighbours beyond its ends, so the end point stands in for them: on
        // the first segment P0 equals P1, on the last P3 equals P2.
        P0n = Mod(std::max(k, 2) + n - 2, n);
        P3n = std::min(k + 1, static_cast<int>(Points.size()) - 1);
    }
    P0 = Points[static_cast<size_t>(P0n)];
    P1 = Points[static_cast<size_t>(P1n)];
    P2 = Points[static_cast<size_t>(P2n)];
    P3 = Points[static_cast<size_t>(P3n)];
    const float t = I, t2 = t * t, t3 = t2 * t;
    // Catmull-Rom spline: it passes through P1 at t = 0 and P2 at t = 1, with P0 and P3 shaping
    // the bend. Distances are measured along straight chords, so equal steps in dist are only
    // roughly equal steps on the curve.
    return 0.5f * (2.0f * P1 + (P2 - P0) * t + (2.0f * P0 - 5.0f * P1 + 4.0f * P2 - P3) * t2 +
                   (-P0 + 3.0f * P1 - 3.0f * P2 + P3) * t3);
}

AIPath::RoutePoint AIPath::GetRoutePoint(float dist) {
    RoutePoint r;
    r.Position = GetRoutePosition(dist, r.OvertakeZoneLeft, r.OvertakeZoneRight, r.SpeedLimit);
    float l, rt, s;
    // The direction comes from a second sample 0.1 m ahead. That call also overwrites the members
    // I, P0 to P3 and their indices, which afterwards describe the later sample.
    engine::Vec3 next = GetRoutePosition(dist + 0.1f, l, rt, s);
    engine::Vec3 delta = next - r.Position;
    float len = glm::length(delta);
    // At the end of an open path both samples clamp to the same point, so the direction is zero
    // and callers must allow for that.
    r.Direction = len > 1e-5f ? delta / len : engine::Vec3(0);
    return r;
}

engine::SceneNode* AIPath::GetLastPoint() const { return Waypoints.empty() ? nullptr : Waypoints.back().Point.Get(); }

void AIPath::OnFrame() {
    if (!engine::DebugDraw::Enabled() || !HasCurve()) return;
    const engine::Color line{0.2f, 0.9f, 1.0f, 1.0f}, zone{1.0f, 0.8f, 0.2f, 0.6f}, waypoint{1.0f, 1.0f, 1.0f, 1.0f};
    const engine::Vec3 lift(0, 0.3f, 0);
    RoutePoint prev = GetRoutePoint(0);
    const float step = 2;
    for (float d = step; d <= Length + 1e-3f; d += step) {
        // Stopping 0.05 m short keeps the last sample off the end, where an open path has no
        // direction and a loop would wrap to its start.
        RoutePoint p = GetRoutePoint(std::min(d, Length - 0.05f));
        engine::DebugDraw::Line(prev.Position + lift, p.Position + lift, line);
        // Overtake zone edges, so a designer sees how far the cars may pull out.
        engine::Vec3 rightA = glm::cross(engine::math::Up, prev.Direction), rightB = glm::cross(engine::math::Up, p.Direction);
        engine::DebugDraw::Line(prev.Position - rightA * prev.OvertakeZoneLeft + lift,
                                p.Position - rightB * p.OvertakeZoneLeft + lift, zone);
        engine::DebugDraw::Line(prev.Position + rightA * prev.OvertakeZoneRight + lift,
                                p.Position + rightB * p.OvertakeZoneRight + lift, zone);
        prev = p;
    }
    for (size_t i = 0; i < Waypoints.size(); ++i) {
        engine::Vec3 at = WaypointPosition(Waypoints[i]) + lift;
        engine::DebugDraw::Point(at, 4, waypoint);
        engine::DebugDraw::Text(at + engine::Vec3(0, 1, 0),
                                std::to_string(i) + ": " + std::to_string(static_cast<int>(Waypoints[i].SpeedLimit * 3.6f + 0.5f)) +
                                    " km/h",
                                waypoint);
    }
}

}  // namespace game
