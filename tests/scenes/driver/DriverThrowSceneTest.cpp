/*
 * Follows one driver through a whole throw: aim at speed, launch, steered flight, landing, rest,
 * and a respawn that puts a new driver in the seat. The stages run in one test because each starts
 * from the state the last one left. Waiting loops have an upper limit of ticks, so a stage that
 * never happens fails an expectation instead of hanging.
 */
#include "game/driver/DriverFixture.h"

#include "engine/core/Time.h"
#include "game/driver/SeatDriver.h"

namespace drivertest {
namespace {

class DriverThrowScene : public DriverFixture {};

TEST_F(DriverThrowScene, ThrowFliesSteersLandsRestsAndRespawnSeatsAFreshDriver) {
    BuildScene();
    auto* respawnNode = engine::SceneNode::Create("Respawn");
    auto* respawn = respawnNode->AddComponent<game::RespawnManager>();
    auto* point = engine::SceneNode::Create("Respawn Point");
    point->SetPosition({0, 0.5f, 0});
    respawn->RespawnPoints.emplace_back(point);
    // The respawn takes its fresh driver from the seat script; the car's own driver stays until then.
    auto* seating = engine::SceneNode::Create("Seat Driver")->AddComponent<game::SeatDriver>();
    // Serves as the marker at the end: the seated node must carry this name, which shows that the
    // driver came from the seat script.
    seating->Skin = "DriverWoman";

    // A seated driver reports 1, well above the 0.15 used below as the sign of rest, so an
    // unthrown driver cannot pass for one that has come to rest.
    EXPECT_FLOAT_EQ(driver->BodySqrMagnitude(), 1.0f);
    car->RB()->SetVelocity({0, 0, 25});
    Tick(2);
    EXPECT_NEAR(car->CurrentSpeed, 25.0f, 1.0f);

    AimAndRelease(0.5f);
    for (int i = 0; i < 5 && !driver->IsKicked(); ++i) Tick();
    ASSERT_TRUE(driver->IsKicked());
    EXPECT_NEAR(driver->Angle(), 40.0f, 4.0f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(orbit->Node()->ActiveSelf());

    Tick(3);
    ASSERT_NE(driver->Hips(), nullptr);
    engine::SceneNode* hips = driver->Hips();
    EXPECT_EQ(hips->Layer, 3);
    const engine::Vec3 start = hips->Position();

    // Rising and moving forward, then steered right for half a second.
    RunFor(0.3);
    EXPECT_GT(hips->Position().y, start.y + 0.5f);
    EXPECT_GT(hips->Position().z, start.z);
    const float xBefore = hips->Position().x;
    driver->PressRightButton(true);
    RunFor(0.5);
    // The button acts as held until released, so this ends the steering after half a second.
    driver->PressRightButton(false);
    EXPECT_GT(hips->Position().x, xBefore + 0.2f);
    EXPECT_FALSE(driver->Collided());

    for (int i = 0; i < 600 && !driver->Collided(); ++i) Tick();
    ASSERT_TRUE(driver->Collided());
    // Negative means not at rest yet. The loop allows 900 ticks and stops at the first slow
    // reading; if none comes, the value stays -1 and the expectation fails.
    double restStart = -1;
    for (int i = 0; i < 60 * 15 && restStart < 0; ++i) {
        Tick();
        if (driver->BodySqrMagnitude() < 0.15f) restStart = engine::Time::RealtimeSinceStartup();
    }
    EXPECT_GT(restStart, 0) << "the body never came to rest";
    EXPECT_EQ(Ragdoll(), nullptr) << "the thrown body left the car";

    // A Ref, not a raw pointer: the respawn destroys the node, and reading a freed node is no test.
    engine::Ref<engine::SceneNode> thrown(driver->DriverRagdollNode());
    ASSERT_TRUE(thrown);
    respawn->RespawnCar(false);
    RunFor(1.2);
    EXPECT_FALSE(driver->IsKicked());
    EXPECT_FLOAT_EQ(driver->BodySqrMagnitude(), 1.0f);
    EXPECT_FALSE(thrown) << "the thrown body is still alive";
    engine::RagdollAnimator* seated = Ragdoll();
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(seated->Node()->Name, "DriverWoman");
    EXPECT_FALSE(seated->Enabled());
    // The respawn point is at y 0.5, so the car is expected about 3 m above it.
    EXPECT_NEAR(car->Node()->Position().y, 3.5f, 0.6f);
    EXPECT_LT(glm::length(car->RB()->Velocity()), 3.0f);
    EXPECT_FALSE(orbit->Node()->ActiveSelf());
}

}  // namespace
}  // namespace drivertest
