// The prototype scene loads headless, spawns the hatchback and drives it from input tracks.
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneNode.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

struct DriveResult {
    bool HasCar = false;
    float Speed = 0;       // m/s
    int Gear = 0;
    int Direction = 0;
    engine::Vec3 Position{0};
    float Heading = 0;     // degrees, positive turned right
    float YawRate = 0;     // rad/s
    int Errors = -1;
    std::string Log;
};

// Plays `track` for `seconds` of the headless clock and reads the player's car at the end.
DriveResult Play(const std::string& track, double seconds) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Seconds = seconds;
    o.InputFile = testsupport::AssetsDir() + "/tracks/" + track + ".json";
    DriveResult run;
    auto game = testsupport::PlayGame(o, {}, [&run] {
        game::PlayerController* pc = game::PlayerController::Instance();
        game::CarController* car = pc ? pc->Car.Get() : nullptr;
        if (!car || !car->Node()) return;
        run.HasCar = true;
        run.Speed = car->CurrentSpeed;
        run.Gear = car->CurrentGear;
        run.Direction = car->VehicleDirection();
        run.Position = car->Node()->Position();
        run.Heading = engine::math::SignedAngle(engine::math::Forward, engine::math::Flatten(car->Node()->Forward()),
                                                engine::math::Up);
        if (car->RB()) run.YawRate = car->RB()->AngularVelocity().y;
    });
    EXPECT_EQ(game.ExitCode, 0);
    run.Errors = game.Errors;
    run.Log = game.LogText;
    return run;
}

std::string Lines(const DriveResult& r) { return r.Log; }

// The wall stands 80 m ahead of the first start, so full throttle is read before it is reached.
TEST(PrototypeScene, AcceleratesLikeALightHatchback) {
    DriveResult r = Play("Accelerate", 6.5);
    ASSERT_TRUE(r.HasCar) << Lines(r);
    EXPECT_EQ(r.Errors, 0) << Lines(r);
    // 6 s of full throttle from a standstill: this car reaches 100 km/h in about 10 s.
    EXPECT_GT(r.Speed, 14) << "gear " << r.Gear << " z " << r.Position.z << "\n" << Lines(r);
    EXPECT_LT(r.Speed, 24);
    EXPECT_GE(r.Gear, 2);
    EXPECT_LE(r.Gear, 3);
    EXPECT_EQ(r.Direction, 1);
    EXPECT_GT(r.Position.z, 35);
    EXPECT_NEAR(r.Position.x, 0, 2);
    EXPECT_NEAR(r.Heading, 0, 5);
}

TEST(PrototypeScene, FullThrottleEndsAtTheCrashWall) {
    DriveResult r = Play("Accelerate", 12);
    ASSERT_TRUE(r.HasCar) << Lines(r);
    EXPECT_EQ(r.Errors, 0) << Lines(r);
    // Stopped by the solid wall (its face is at z = 79; the car's nose is 2 m ahead of its root).
    EXPECT_LT(r.Speed, 4) << "z " << r.Position.z;
    EXPECT_GT(r.Position.z, 65);
    EXPECT_LT(r.Position.z, 78);
}

TEST(PrototypeScene, TurnsRightUnderSteer) {
    DriveResult r = Play("Turn", 7.5);
    ASSERT_TRUE(r.HasCar) << Lines(r);
    EXPECT_EQ(r.Errors, 0) << Lines(r);
    EXPECT_GT(r.Heading, 45) << Lines(r);
    EXPECT_GT(r.Position.x, 5);
}

TEST(PrototypeScene, BrakesToAStop) {
    DriveResult r = Play("Brake", 8.0);
    ASSERT_TRUE(r.HasCar) << Lines(r);
    EXPECT_EQ(r.Errors, 0) << Lines(r);
    EXPECT_LT(r.Speed, 3) << Lines(r);
    EXPECT_GT(r.Position.z, 20);
}

TEST(PrototypeScene, ReversesFromAStandstill) {
    DriveResult r = Play("Reverse", 6.5);
    ASSERT_TRUE(r.HasCar) << Lines(r);
    EXPECT_EQ(r.Errors, 0) << Lines(r);
    EXPECT_EQ(r.Gear, -1);
    EXPECT_EQ(r.Direction, -1);
    EXPECT_GT(r.Speed, 3);
    EXPECT_LT(r.Position.z, -5);
}

TEST(PrototypeScene, HandBrakeTurnSwingsTheTail) {
    DriveResult r = Play("HandBrake", 7.5);
    ASSERT_TRUE(r.HasCar) << Lines(r);
    EXPECT_EQ(r.Errors, 0) << Lines(r);
    EXPECT_GT(r.Heading, 30) << Lines(r);
}

}  // namespace
