// The drivers' decisions in isolation: target speed for bends and cars ahead, the sideways offset
// from the sensors, boost zones, and the set-up's failure handling.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneNode.h"
#include "game/ai/AITrigger.h"
#include "game/ai/PositioningAIControl.h"
#include "game/ai/RaceAIControl.h"
#include "game/vehicle/CarController.h"
#include "support/PhysicsFixture.h"

namespace {

class AIDriverTest : public testsupport::PhysicsFixture {
protected:
    // A driver on an inactive node: its decisions can be asked without a running car.
    game::RaceAIControl* MakeDriver() {
        engine::SceneNode* n = engine::SceneNode::Create("Driver");
        n->SetActive(false);
        return n->AddComponent<game::RaceAIControl>();
    }
};

TEST_F(AIDriverTest, BendSpeedFallsToMinSpeedAtTheLookAngle) {
    auto* ai = MakeDriver();
    ai->BaseAIConfig.MinSpeed = 6;
    ai->BaseAIConfig.LookAngleSppedFactor = 30;
    struct Case { float angle, expected; } cases[] = {{0, 30}, {15, 18}, {-15, 18}, {30, 6}, {45, 18}, {60, 30}, {90, 30}};
    for (auto c : cases) EXPECT_NEAR(ai->BendSpeed(c.angle, 30), c.expected, 1e-4f) << "angle " << c.angle;
    // A limit above MaxSpeed is held at MaxSpeed.
    ai->BaseAIConfig.MaxSpeed = 20;
    EXPECT_FLOAT_EQ(ai->BendSpeed(0, 30), 20);
}

TEST_F(AIDriverTest, CarAheadLowersTheTargetByAggressiveness) {
    auto* ai = MakeDriver();
    ai->RaceAIConfig.ObstacleHitDistance = 15;
    ai->DistanceToAheadCollider = 2;
    ai->RaceAIConfig.Aggressiveness = 1;
    EXPECT_FLOAT_EQ(ai->CarAheadSpeed(20, 5), 20);  // ignores the slower car
    ai->RaceAIConfig.Aggressiveness = 0;
    EXPECT_FLOAT_EQ(ai->CarAheadSpeed(20, 5), 5);   // matches it when close
    EXPECT_FLOAT_EQ(ai->CarAheadSpeed(20, 30), 20); // a faster car never raises the target
    ai->DistanceToAheadCollider = 17;                // at sensor range plus 2 m it no longer matters
    EXPECT_FLOAT_EQ(ai->CarAheadSpeed(20, 5), 20);
    ai->DistanceToAheadCollider = 9.5f;              // half-way: half-way between the two speeds
    EXPECT_FLOAT_EQ(ai->CarAheadSpeed(20, 5), 12.5f);
}

TEST_F(AIDriverTest, SensorsPickTheSideToPullOutTo) {
    auto* ai = MakeDriver();
    const float L = 2, R = 3;
    struct Case {
        bool fl, fr, fc, left, right;
        float flDist, frDist, offset, expected;
    } cases[] = {
        {true, true, false, false, false, 4, 6, 0, R},       // both corners, nearer on the left: go right
        {true, true, false, false, false, 6, 4, 0, -L},      // nearer on the right: go left
        {true, false, false, false, false, 4, 0, -1, R},     // only front-left
        {false, true, false, false, false, 0, 4, 1, -L},     // only front-right
        {false, false, true, false, false, 0, 0, 0.5f, R},   // centre only: keep to the side it is on
        {false, false, true, false, false, 0, 0, -0.5f, -L},
        {false, false, false, false, false, 0, 0, 1.5f, 0},  // free left side: back to the line
        {false, false, false, true, true, 0, 0, 1.5f, 1.5f}, // a car alongside on the right: keep the offset
        {false, false, false, false, false, 0, 0, -1, 0},    // left of the line with nothing around: return
    };
    for (const auto& c : cases) {
        ai->MainHits[0] = {c.fl, c.flDist, {}, {}};
        ai->MainHits[1] = {c.fr, c.frDist, {}, {}};
        ai->MainHits[2] = {c.fc, 3, {}, {}};
        ai->AdditionalHits[0] = {c.left, 3, {}, {}};
        ai->AdditionalHits[1] = {c.right, 3, {}, {}};
        ai->CurrentHorizontalOffset = c.offset;
        EXPECT_FLOAT_EQ(ai->SidewaysTarget(L, R), c.expected)
            << c.fl << c.fr << c.fc << c.left << c.right << " offset " << c.offset;
    }
}

TEST_F(AIDriverTest, OffsetMovesAtItsRateAndStaysInsideTheZone) {
    auto* ai = MakeDriver();
    ai->TargetPoint.OvertakeZoneLeft = 2;
    ai->TargetPoint.OvertakeZoneRight = 3;
    ai->MainHits[0] = {true, 4, {}, {}};  // pull out to the right
    ai->UpdateHorizontalOffset(0.5f);
    EXPECT_NEAR(ai->CurrentHorizontalOffset, 0.2f * 0.5f * 3, 1e-5f);  // no car body ahead: rate 0.2
    for (int i = 0; i < 100; ++i) ai->UpdateHorizontalOffset(0.5f);
    EXPECT_FLOAT_EQ(ai->CurrentHorizontalOffset, 3);
    ai->TargetPoint.OvertakeZoneRight = 1;  // the zone narrows: the car is pulled back inside
    ai->UpdateHorizontalOffset(0.02f);
    EXPECT_FLOAT_EQ(ai->CurrentHorizontalOffset, 1);
}

TEST_F(AIDriverTest, BoostZoneSwitchesBoostOnAndOff) {
    auto* ai = MakeDriver();
    engine::SceneNode* zoneNode = engine::SceneNode::Create("Zone");
    zoneNode->SetActive(false);
    auto* shape = zoneNode->AddComponent<engine::BoxCollider>();
    auto* zone = zoneNode->AddComponent<game::AITrigger>();
    zone->BoostProbability = 1;
    ai->OnTriggerEnter(*shape);
    EXPECT_TRUE(ai->Boost);
    EXPECT_EQ(ai->ActiveTrigger.Get(), zone);
    ai->OnTriggerEnter(*shape);  // a second shape of the car enters
    ai->OnTriggerExit(*shape);
    EXPECT_TRUE(ai->Boost) << "one of the car's shapes is still inside";
    ai->OnTriggerExit(*shape);
    EXPECT_FALSE(ai->Boost);
    EXPECT_FALSE(ai->ActiveTrigger);
    zone->BoostProbability = 0;
    ai->OnTriggerEnter(*shape);
    EXPECT_FALSE(ai->Boost);
}

TEST_F(AIDriverTest, SetUpWithoutPathOrConfigSwitchesTheDriverOff) {
    // No path in the scene.
    engine::SceneNode* car = engine::SceneNode::Create("Car");
    car->AddComponent<game::CarController>();
    auto* ai = car->AddComponent<game::PositioningAIControl>();
    Tick();
    EXPECT_EQ(engine::Log::CountContaining("AIPath not found"), 1);
    EXPECT_FALSE(ai->Enabled());

    // A path, but neither it nor the driver has a configuration.
    engine::SceneNode* pathNode = engine::SceneNode::Create("Path");
    auto* path = pathNode->AddComponent<game::AIPath>();
    for (float z : {0.0f, 20.0f}) {
        game::AIPath::WaypointData w;
        w.Point.Reset(engine::SceneNode::Create("W", pathNode));
        w.Point->SetPosition({0, 0, z});
        path->Waypoints.push_back(w);
    }
    path->Build();
    engine::SceneNode* car2 = engine::SceneNode::Create("Car2");
    car2->AddComponent<game::CarController>();
    auto* ai2 = car2->AddComponent<game::PositioningAIControl>();
    Tick();
    EXPECT_EQ(engine::Log::CountContaining("AIConfig not found"), 1);
    EXPECT_FALSE(ai2->Enabled());
}

}  // namespace
