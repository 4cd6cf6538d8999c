// The player's keys reach the systems they drive: the game controller's time scale and the car's lamps.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "game/damage/CarLighting.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/game/GameRun.h"

namespace {

// Presses Minus twice and L and Q once each in a headless run, then checks the time scale, main
// lights and turn signal. The values are copied into locals by the callback given to PlayGame, and
// the assertions compare them after it returns.
TEST(PlayerKeys, TimeScaleAndLampKeysReachTheGameControllerAndTheCarLighting) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Seconds = 3;
    o.InputFile = testsupport::WriteTrack(R"({"events":[
        {"t":1.0,"key":"Minus","down":true},{"t":1.1,"key":"Minus","down":false},
        {"t":1.5,"key":"Minus","down":true},{"t":1.6,"key":"Minus","down":false},
        {"t":1.2,"key":"L","down":true},{"t":1.3,"key":"L","down":false},
        {"t":1.7,"key":"Q","down":true},{"t":1.8,"key":"Q","down":false}]})");
    // Each starting value differs from the expected one, so a callback that never ran cannot pass.
    bool lightsOn = false, hasLighting = false;
    game::TurnsStates turns = game::TurnsStates::Off;
    float timeScale = 0;
    auto run = testsupport::PlayGame(o, {}, [&] {
        timeScale = engine::Time::TimeScale();
        game::PlayerController* pc = game::PlayerController::Instance();
        game::CarController* car = pc ? pc->Car.Get() : nullptr;
        auto* lighting = car ? car->Node()->GetComponent<game::CarLighting>() : nullptr;
        // Leaves hasLighting false, so the test stops at that assertion instead of blaming the
        // keys for lamps it never read.
        if (!lighting) return;
        hasLighting = true;
        lightsOn = lighting->MainLightsIsOn;
        turns = lighting->CurrentTurnsState;
    });
    ASSERT_EQ(run.ExitCode, 0) << run.LogText;
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    // Compared with a tolerance because steps of 0.1 are not exact in floating point.
    EXPECT_NEAR(timeScale, 0.8f, 1e-4f) << "two presses of Minus, 0.1 each";
    ASSERT_TRUE(hasLighting) << "the hatchback has its lamps";
    EXPECT_TRUE(lightsOn);
    EXPECT_EQ(turns, game::TurnsStates::Left);
}

}  // namespace
