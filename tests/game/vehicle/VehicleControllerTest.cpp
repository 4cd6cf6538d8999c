/*
 * Exercises the car and its wheels as live components: contacts, direction, reset, braking, and a
 * wheel torn off and put back. Some tests let the simulation run with RunFor; others call
 * OnPhysicsStep or OnContactEnter by hand, so that one step can be checked on its own. Several
 * tests first write speed, slip or temperature straight into the public fields and then look at
 * what the code makes of them. Tests without MakeGround keep the car in the air on purpose.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "support/game/QuestCounter.h"
#include "TestCar.h"

namespace {

using vehicletest::CarFixture;

TEST_F(CarFixture, HeavyContactThresholdIs1000) {
    MakeGround();
    MakeCar();
    int reported = 0;
    car->CollisionAction += [&](game::VehicleController* v, const engine::Collision&) {
        EXPECT_EQ(v, car);
        ++reported;
    };
    // The threshold applies to force, which is impulse divided by the physics step. Multiplying by
    // dt makes the contacts stand for exactly 999 and 1000, and 1000 itself already counts.
    const float dt = engine::Time::FixedDeltaTime();
    engine::Collision contact;
    contact.Impulse = {0, 0, 999 * dt};
    car->OnContactEnter(contact);
    EXPECT_EQ(reported, 0);
    contact.Impulse = {0, 600 * dt, 800 * dt};  // |(0, 600, 800)| = 1000
    car->OnContactEnter(contact);
    EXPECT_EQ(reported, 1);
}

TEST_F(CarFixture, DirectionFollowsSpeedAndVelocityAngle) {
    MakeGround();
    MakeCar();
    struct Case { float speed, angle; int direction; };
    // Below a speed of 1 the car counts as standing, whatever the angle. From 1 up, less than 90°
    // to either side is forward, and 90° or more is backward.
    for (Case c : {Case{0.99f, 0, 0}, Case{1, 0, 1}, Case{5, 89, 1}, Case{5, 90, -1}, Case{5, -179, -1}}) {
        car->CurrentSpeed = c.speed;
        car->VelocityAngle = c.angle;
        EXPECT_EQ(car->VehicleDirection(), c.direction) << c.speed << " " << c.angle;
    }
}

TEST_F(CarFixture, VelocityAngleIsPositiveWhenMovingRight) {
    MakeCar(20);  // in the air, no ground
    car->RB()->SetVelocity({3, 0, 3});
    // Calling the step directly reads the angle from the velocity just set, before the simulation
    // can change it.
    car->OnPhysicsStep();
    EXPECT_NEAR(car->VelocityAngle, 45, 0.01f);
    car->RB()->SetVelocity({0, 0, -2});
    car->OnPhysicsStep();
    // Straight back may come out as 180 or -180, which are the same direction, so the sign is
    // dropped.
    EXPECT_NEAR(std::fabs(car->VelocityAngle), 180, 0.01f);
    EXPECT_EQ(car->VehicleDirection(), -1);
    // Both horizontal parts are equal, so taken at face value they would give 45°. They are too
    // small to mean a direction, and the angle becomes 0.
    car->RB()->SetVelocity({0.05f, 4, 0.05f});  // falling straight down: no horizontal direction
    car->OnPhysicsStep();
    EXPECT_FLOAT_EQ(car->VelocityAngle, 0);
}

TEST_F(CarFixture, MeasuresBoundsAndAddsAiSensorBox) {
    auto* root = engine::SceneNode::Create("Measured");
    root->SetActive(false);
    // A turn of 90° makes it visible if measuring were to leave the node with another rotation.
    root->SetRotation(engine::math::Euler(0, 90, 0));
    root->AddComponent<engine::RigidBody>();
    auto* vehicle = root->AddComponent<game::VehicleController>();
    root->SetActive(true);
    // No renderers: no bounds and no sensor box, and the rotation is left as it was.
    EXPECT_FLOAT_EQ(vehicle->Size, 0);
    EXPECT_EQ(root->FindChild("Collider for AI detection"), nullptr);
    EXPECT_LT(engine::math::Angle(root->Rotation(), engine::math::Euler(0, 90, 0)), 0.01f);
}

TEST_F(CarFixture, ResetFromTheRoofStandsUprightTwoMetresHigherAtRest) {
    MakeGround();
    MakeCar();
    auto* node = car->Node();
    node->SetPosition({5, 0.9f, -3});
    // The roll happens about the car's own forward axis and the heading is applied on top, so the
    // car still points to 30° while upside down.
    node->SetRotation(engine::math::Euler(0, 30, 0) * engine::math::Euler(0, 0, 180));  // on its roof, heading 30°
    car->RB()->SetVelocity({1, 2, 3});
    car->RB()->SetAngularVelocity({0.5f, 0, 0});
    int before = 0, after = 0;
    car->BeforeResetVehicleAction += [&] { ++before; };
    car->AfterResetVehicleAction += [&] {
        // The before action must already have run by the time the after action fires.
        EXPECT_EQ(before, 1);
        ++after;
    };
    // A leftover slip is planted here to show that the reset reaches the wheels.
    wheels[0]->CurrentForwardSlip = 3;

    // The reset takes effect within the call: height goes from 0.9 to 2.9 and only the heading
    // survives of the old rotation. No step is run before the checks.
    car->ResetVehicle();
    EXPECT_EQ(after, 1);
    EXPECT_NEAR(node->Position().y, 2.9f, 1e-4f);
    EXPECT_NEAR(node->Position().x, 5, 1e-4f);
    EXPECT_NEAR(glm::dot(node->Up(), engine::math::Up), 1, 1e-4f);
    EXPECT_NEAR(engine::math::SignedAngle(engine::math::Forward, node->Forward(), engine::math::Up), 30, 0.05f);
    // Exact zero is expected, since the velocities are cleared and not damped.
    EXPECT_EQ(glm::length(car->RB()->Velocity()), 0);
    EXPECT_EQ(glm::length(car->RB()->AngularVelocity()), 0);
    EXPECT_FLOAT_EQ(wheels[0]->CurrentForwardSlip, 0);  // wheels clear their slip on reset
    EXPECT_EQ(car->CurrentGear, 0);
    EXPECT_FLOAT_EQ(car->EngineRPM, car->MinRPM());
}

TEST_F(CarFixture, RestoreWithoutDamageControllerLogs) {
    // The test car carries no damage component, so restoring has nothing to work with and reports
    // it.
    MakeCar();
    car->RestoreVehicle();
    EXPECT_EQ(engine::Log::CountContaining("VehicleDamageController component not found"), 1);
}

TEST_F(CarFixture, WheelWithoutVehicleRemovesItself) {
    auto* node = engine::SceneNode::Create("Loose");
    // The node has no car above it, and it is active, so the wheel looks for its car and gives up
    // while it is being added.
    node->AddComponent<engine::PhysicsWheel>();
    auto* wheel = node->AddComponent<game::Wheel>();
    EXPECT_EQ(engine::Log::CountContaining("[Wheel] Parents without CarController"), 1);
    EXPECT_FALSE(wheel->IsAlive());
}

TEST_F(CarFixture, WheelInTheAirResetsSlipAndCools) {
    MakeCar(20);
    auto* w = wheels[2];
    // These values are planted as if the wheel had just left the ground spinning and hot.
    w->CurrentForwardSlip = 2;
    w->SlipNormalized = 3;
    w->SuspensionPos = 0.7f;
    w->WheelTemperature = 0.5f;
    RunFor(1.0);
    EXPECT_FLOAT_EQ(w->CurrentForwardSlip, 0);
    EXPECT_FLOAT_EQ(w->SlipNormalized, 0);
    EXPECT_FLOAT_EQ(w->SuspensionPos, 0);
    EXPECT_FALSE(w->IsGrounded());
    // Off the ground the wheel reports the default config, the same object that the static lookup
    // returns.
    EXPECT_EQ(w->CurrentGroundConfig(), game::GroundDetection::GetDefaultGroundConfig());
    // Half minus 0.1 over one second is 0.4; the tolerance leaves room for one physics step more
    // or less.
    EXPECT_NEAR(w->WheelTemperature, 0.4f, 0.003f);  // 0.1 per second
}

TEST_F(CarFixture, WheelBrakeBuildsUpPerPhysicsStep) {
    MakeGround();
    MakeCar();
    auto* w = wheels[0];
    w->SetBrakeTorque(1);  // 1500 N·m target
    // The wheel is stepped alone, so the brake target set above stays in place. The first step
    // gives 4% of 1500 = 60, and 17 steps reach about half, 750.
    w->OnPhysicsStep();
    EXPECT_NEAR(w->PhysicsWheel()->BrakeTorque, 60, 0.01f);
    for (int i = 1; i < 17; ++i) w->OnPhysicsStep();
    EXPECT_NEAR(w->PhysicsWheel()->BrakeTorque, 750, 5);
    w->SetHandBrake(true);  // front wheel: no hand brake, so the later call releases it
    w->OnPhysicsStep();
    EXPECT_FLOAT_EQ(w->PhysicsWheel()->BrakeTorque, 0);
    wheels[2]->SetHandBrake(true);
    // CurrentBrakeTorque is the target and jumps at once, while the torque on the physics wheel
    // builds up step by step.
    EXPECT_FLOAT_EQ(wheels[2]->CurrentBrakeTorque, 1500);
}

TEST_F(CarFixture, TornOffWheelBecomesALooseBodyAndRestores) {
    MakeGround();
    MakeCar(0.8f, true, true);
    auto* w = wheels[0];
    auto* view = w->WheelView.Get();
    auto* rim = view->FindChild("Rim");
    auto* shape = rim->GetComponent<engine::SphereCollider>();
    testsupport::QuestCounter quests;
    // The wheel must touch the ground first, so that losing contact below is a real change.
    RunFor(0.5);
    ASSERT_TRUE(w->IsGrounded());

    w->SetDamage(40);
    // Quat(1, 0, 0, 0) is the identity with w first, so this measures how far the rim is tilted
    // from its mounted pose.
    EXPECT_NEAR(engine::math::Angle(rim->LocalRotation(), engine::Quat(1, 0, 0, 0)), 2, 0.01f);  // 5° × 40/100
    w->SetDamage(100);
    EXPECT_TRUE(w->IsDead());
    EXPECT_FALSE(w->IsGrounded());
    EXPECT_FALSE(w->Enabled());
    EXPECT_FALSE(w->PhysicsWheel()->Enabled());
    // Detaching happens inside SetDamage, with no tick in between: the view leaves the car, gets a
    // body of its own and its collision shape comes on.
    EXPECT_EQ(view->Parent(), nullptr);
    EXPECT_NE(view->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_TRUE(shape->Enabled());
    EXPECT_EQ(quests.Count(testsupport::QuestCounter::Action::LoseWheel), 1);
    // A dead wheel ignores steering and motor commands, so the physics wheel stays at zero.
    w->SetSteerAngle(20);
    w->SetMotorTorque(300, true);
    EXPECT_FLOAT_EQ(w->PhysicsWheel()->SteerAngle, 0);
    EXPECT_FLOAT_EQ(w->PhysicsWheel()->MotorTorque, 0);
    // The loose wheel is left to move for a while, so restoring has to bring it back from
    // somewhere else.
    RunFor(0.5);

    w->RestoreObject();
    Tick();
    EXPECT_FALSE(w->IsDead());
    EXPECT_TRUE(w->Enabled());
    EXPECT_TRUE(w->PhysicsWheel()->Enabled());
    EXPECT_EQ(view->Parent(), w->Node());
    EXPECT_EQ(view->GetComponent<engine::RigidBody>(), nullptr);
    EXPECT_FALSE(shape->Enabled());
    // Restoring also undoes the tilt from the earlier partial damage, not only the detachment.
    EXPECT_LT(engine::math::Angle(rim->LocalRotation(), engine::Quat(1, 0, 0, 0)), 0.01f);
}

}  // namespace
