// The AI path: curve cache, sampling by distance on looped and open paths, waypoint data.
#include <gtest/gtest.h>

#include "engine/scene/SceneNode.h"
#include "game/ai/AIPath.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vec3;

class AIPathTest : public testsupport::EngineFixture {
protected:
    // A path (not yet built) through nodes at `points`; a null entry in `missing` leaves that waypoint without node.
    game::AIPath* MakePath(const std::vector<Vec3>& points, bool looped, std::vector<float> limits = {},
                           std::vector<bool> missing = {}) {
        engine::SceneNode* root = engine::SceneNode::Create("Path");
        auto* path = root->AddComponent<game::AIPath>();
        path->LoopedPath = looped;
        for (size_t i = 0; i < points.size(); ++i) {
            game::AIPath::WaypointData w;
            engine::SceneNode* n = engine::SceneNode::Create("W" + std::to_string(i), root);
            n->SetPosition(points[i]);
            if (i >= missing.size() || !missing[i]) w.Point.Reset(n);
            w.OvertakeZoneLeft = static_cast<float>(i);
            w.OvertakeZoneRight = 2 * static_cast<float>(i);
            w.SpeedLimit = i < limits.size() ? limits[i] : 10;
            path->Waypoints.push_back(w);
        }
        path->Build();
        return path;
    }
    static void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }
    const std::vector<Vec3> square{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
};

TEST_F(AIPathTest, LoopedSquareWrapsAroundItsLength) {
    game::AIPath* path = MakePath(square, true);
    ASSERT_TRUE(path->HasCurve());
    EXPECT_FLOAT_EQ(path->Length, 40);
    EXPECT_EQ(path->Points.size(), 5u);
    EXPECT_EQ(path->Distances.size(), 5u);
    ExpectNear(path->GetRoutePoint(0).Position, square[0]);
    for (float d : {5.0f, 12.5f, 33.0f}) {
        auto a = path->GetRoutePoint(d), b = path->GetRoutePoint(d + 40), c = path->GetRoutePoint(d - 80);
        ExpectNear(a.Position, b.Position);
        ExpectNear(a.Direction, b.Direction);
        ExpectNear(a.Position, c.Position);
    }
    // Half-way along the first side the symmetric neighbours keep the curve on the side.
    auto mid = path->GetRoutePoint(5);
    EXPECT_NEAR(mid.Position.z, 5, 1e-4f);
    EXPECT_NEAR(glm::length(mid.Direction), 1, 1e-4f);
    EXPECT_GT(mid.Direction.z, 0.9f);
    // The closing side runs from the last waypoint back to the first.
    auto closing = path->GetRoutePoint(35);
    EXPECT_NEAR(closing.Position.x, 5, 1e-4f);
    EXPECT_LT(closing.Direction.x, -0.9f);
}

TEST_F(AIPathTest, OpenPathHoldsItsEnds) {
    game::AIPath* path = MakePath(square, false);
    EXPECT_FLOAT_EQ(path->Length, 30);
    for (float beyond : {30.0f, 31.0f, 500.0f}) {
        auto p = path->GetRoutePoint(beyond);
        ExpectNear(p.Position, square[3]);
        ExpectNear(p.Direction, Vec3(0));
        EXPECT_FLOAT_EQ(p.OvertakeZoneLeft, 3);
    }
    // Before the start is the start, not a blend of the two ends.
    ExpectNear(path->GetRoutePoint(-5).Position, square[0]);
    EXPECT_EQ(path->GetLastPoint()->Name, "W3");
}

TEST_F(AIPathTest, TwoWaypointsMakeAStraightLine) {
    game::AIPath* path = MakePath({{0, 0, 0}, {0, 0, 20}}, false);
    ASSERT_TRUE(path->HasCurve());
    // The end segments repeat their end point, so the curve stays on the line (eased near the ends).
    auto p = path->GetRoutePoint(5);
    EXPECT_NEAR(p.Position.x, 0, 1e-5f);
    EXPECT_GT(p.Position.z, 2);
    EXPECT_LT(p.Position.z, 5);
    ExpectNear(p.Direction, Vec3(0, 0, 1));
    ExpectNear(path->GetRoutePoint(10).Position, Vec3(0, 0, 10));
    // Zones and limits blend between the two waypoints (0/0 at the first, 1/2 at the second).
    EXPECT_NEAR(p.OvertakeZoneLeft, 0.25f, 1e-5f);
    EXPECT_NEAR(p.OvertakeZoneRight, 0.5f, 1e-5f);
}

TEST_F(AIPathTest, SpeedLimitsAreClampedWhenBuilt) {
    game::AIPath* path = MakePath(square, true, {200, -5, 40, 150});
    EXPECT_FLOAT_EQ(path->Waypoints[0].SpeedLimit, 150);
    EXPECT_FLOAT_EQ(path->Waypoints[1].SpeedLimit, 0);
    EXPECT_FLOAT_EQ(path->Waypoints[2].SpeedLimit, 40);
    EXPECT_FLOAT_EQ(path->GetRoutePoint(0).SpeedLimit, 150);
}

TEST_F(AIPathTest, WaypointWithoutNodeIsTheOrigin) {
    game::AIPath* path = MakePath({{0, 0, 10}, {5, 0, 10}, {10, 0, 10}}, false, {}, {false, true, false});
    ExpectNear(path->Points[1], Vec3(0));
    EXPECT_FLOAT_EQ(path->Length, 10 + glm::length(Vec3(10, 0, 10)));
}

TEST_F(AIPathTest, FewerThanTwoWaypointsBuildNothing) {
    game::AIPath* path = MakePath({{3, 0, 3}}, true);
    EXPECT_FALSE(path->HasCurve());
    EXPECT_TRUE(path->Points.empty());
    ExpectNear(path->GetRoutePoint(4).Position, Vec3(0));  // answers without reading past the cache
}

TEST_F(AIPathTest, FirstPathIsTheFirstCreated) {
    auto* a = engine::SceneNode::Create("A")->AddComponent<game::AIPath>();
    auto* b = engine::SceneNode::Create("B")->AddComponent<game::AIPath>();
    EXPECT_EQ(game::AIPath::FirstPath(), a);
    EXPECT_EQ(game::AIPath::AIPaths().size(), 2u);
    engine::SceneNode::Destroy(a->Node());
    Tick();
    EXPECT_EQ(game::AIPath::FirstPath(), nullptr);
    ASSERT_EQ(game::AIPath::AIPaths().size(), 1u);
    EXPECT_EQ(game::AIPath::AIPaths()[0].Get(), b);
}

}  // namespace
