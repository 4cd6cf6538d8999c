/*
 * Drives a whole simulated car over flat ground and checks what comes of it: speed, gear, heading
 * and contact with the ground. The tests change the driver's pedals and steering, let time run and
 * compare the outcome with loose limits. The stages of the long drive build on each other, so
 * their order matters.
 */
#include <algorithm>
#include <cmath>

#include "TestCar.h"
#include "game/frame/Extensions.h"

namespace {

using vehicletest::CarFixture;

// The angle about the up axis, with right turns positive. Flattening first keeps the car's pitch
// on its springs out of the result.
float Heading(const engine::SceneNode* node) {
    return engine::math::SignedAngle(engine::math::Forward, engine::math::Flatten(node->Forward()), engine::math::Up);
}

TEST_F(CarFixture, AnyWheelGroundedSeesEveryWheelNotJustTheFirst) {
    EXPECT_FALSE(game::Extensions::IsAnyWheelGrounded(nullptr));
    MakeGround();
    MakeCar(0.8f, true, true);
    RunFor(0.5);
    EXPECT_TRUE(game::Extensions::IsAnyWheelGrounded(car));
    wheels[0]->SetDamage(100);  // torn off: the first wheel is in the air, the rest are not
    ASSERT_FALSE(wheels[0]->IsGrounded());
    EXPECT_TRUE(game::Extensions::IsAnyWheelGrounded(car));
    // Lifting the whole car by 20 takes the remaining wheels off the ground too, so the answer has
    // to change.
    car->Node()->SetPosition(car->Node()->Position() + engine::Vec3(0, 20, 0));
    Tick(2);
    EXPECT_FALSE(game::Extensions::IsAnyWheelGrounded(car));
}

TEST_F(CarFixture, CarAcceleratesTurnsBrakesAndReverses) {
    MakeGround();
    MakeCar();
    car->EngineIsOn = true;
    car->EngineRPM = car->MinRPM();
    // Without this pause the fall onto the springs would disturb the speed and ground checks.
    RunFor(1.0);  // settle on the springs
    ASSERT_TRUE(car->VehicleIsGrounded);
    EXPECT_LT(car->CurrentSpeed, 0.2f);

    driver->Acceleration = 1;
    RunFor(3.0);
    EXPECT_GT(car->CurrentSpeed, 4);
    EXPECT_EQ(car->VehicleDirection(), 1);
    EXPECT_EQ(car->CurrentGear, 1);
    RunFor(5.0);
    EXPECT_GE(car->CurrentGear, 2);  // the automatic box shifted up
    EXPECT_GT(car->CurrentSpeed, 15);
    EXPECT_GT(car->Node()->Position().z, 50);
    EXPECT_NEAR(Heading(car->Node()), 0, 3);

    driver->Acceleration = 0.3f;
    driver->Horizontal = 1;
    float before = Heading(car->Node());
    RunFor(1.5);
    EXPECT_GT(car->CurrentSteerAngle, 0);
    EXPECT_GT(Heading(car->Node()) - before, 15);  // turned right

    driver->Horizontal = 0;
    driver->Acceleration = 0;
    driver->BrakeReverse = 1;
    float speed = car->CurrentSpeed;
    RunFor(2.0);
    EXPECT_LT(car->CurrentSpeed, speed * 0.5f);
    RunFor(4.0);  // stop, select reverse, back up
    EXPECT_EQ(car->CurrentGear, -1);
    EXPECT_EQ(car->VehicleDirection(), -1);
    EXPECT_GT(car->CurrentSpeed, 1.5f);

    // In reverse the throttle is the brake: the car stops, then the box picks first gear.
    driver->BrakeReverse = 0;
    driver->Acceleration = 1;
    float slowest = car->CurrentSpeed;
    bool brakedInReverse = false;
    // Braking in reverse is a passing state, so it is looked for on each tick; a check after the
    // loop would find first gear already engaged.
    for (int i = 0; i < 120; ++i) {
        Tick();
        slowest = std::min(slowest, car->CurrentSpeed);
        if (car->CurrentGear == -1 && car->CurrentBrake == 1 && car->CurrentAcceleration == 0) brakedInReverse = true;
    }
    EXPECT_TRUE(brakedInReverse);
    EXPECT_LT(slowest, 0.5f);
    EXPECT_EQ(car->CurrentGear, 1);
    EXPECT_EQ(car->VehicleDirection() == -1, false);
}

}  // namespace
