#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/AssetDatabase.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "game/ai/AIConfig.h"

namespace game {

/// A smooth curve through waypoint nodes that AI cars follow, sampled by distance along it, with
/// per-waypoint overtake zones and speed limits.
///
/// Scene data (how a map places AI traffic): a node with an AIPath whose Waypoints name child or
/// sibling nodes in driving order, e.g.
///   {"name": "AIPathLoop", "components": [{"type": "AIPath", "LoopedPath": true,
///     "AIConfigAsset": {"asset": "ai/RaceDefault"},
///     "Waypoints": [{"Point": {"ref": "AIPathLoop/W0"}, "OvertakeZoneLeft": 3, "OvertakeZoneRight": 3,
///                    "SpeedLimit": 18}, ...]}],
///    "children": [{"name": "W0", "position": [..]}, ...]}
/// and AI cars placed from templates/AIRaceCar, templates/AIDriftCar or templates/AIPursuitCar with
/// their driver's "AIPath" set to that node. A car without a path takes the scene's first path.
class AIPath : public engine::SceneScript {
public:
    struct WaypointData {
        engine::Ref<engine::SceneNode> Point;  ///< its position; the origin when missing
        float OvertakeZoneLeft = 0;            ///< m the car may leave the line to the left
        float OvertakeZoneRight = 0;           ///< m to the right
        float SpeedLimit = 0;                  ///< m/s
    };
    struct RoutePoint {
        engine::Vec3 Position{0};
        engine::Vec3 Direction{0};  ///< unit along the path; zero where it cannot be formed
        float OvertakeZoneLeft = 0;
        float OvertakeZoneRight = 0;
        float SpeedLimit = 0;
    };

    bool LoopedPath = true;
    float MaxSpeedLimit = 150;  ///< upper bound of every waypoint's speed limit
    engine::AssetRef<BaseAIConfigAsset> AIConfigAsset;  ///< for cars on this path that have none
    std::vector<WaypointData> Waypoints;

    // Curve cache, built when created (Build).
    int PointsCount = 0;
    std::vector<engine::Vec3> Points;  ///< looped: the first position repeated at the end
    std::vector<float> Distances;      ///< along the path at each point; looped: one more, the loop length
    float Length = 0;
    // Scratch of the last sample.
    int P0n = 0, P1n = 0, P2n = 0, P3n = 0;
    float I = 0;
    engine::Vec3 P0{0}, P1{0}, P2{0}, P3{0};

    /// Every live path of the scene, in creation order.
    static std::vector<engine::Ref<AIPath>>& AIPaths();
    /// The first path created since the list was last empty (empty once it is destroyed).
    static AIPath* FirstPath();

    /// Reads the waypoints into the curve cache and clamps the speed limits to 0..MaxSpeedLimit.
    void Build();
    /// True when the curve can be sampled (at least two waypoints).
    bool HasCurve() const { return PointsCount >= 2 && !Distances.empty(); }

    engine::Vec3 GetRoutePosition(float dist, float& overtakeZoneLeft, float& overtakeZoneRight, float& speedLimit);
    RoutePoint GetRoutePoint(float dist);
    /// The last waypoint's node (null without waypoints).
    engine::SceneNode* GetLastPoint() const;
    /// Wrapped into 0..Length on a looped path, clamped to it on an open one.
    float WrapDistance(float dist) const;

    void OnCreated() override;
    void OnDestroyed() override;
    void OnFrame() override;  ///< draws the curve while the developer overlay is open

private:
    static engine::Vec3 WaypointPosition(const WaypointData& w);
};

}  // namespace game
