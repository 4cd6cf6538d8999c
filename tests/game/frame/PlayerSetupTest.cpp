/*
 * Checks how a GameController collects the cars and hands the player from one to the next, how it
 * steps the global time scale together with its label, and when a PlayerController may leave a
 * car. The tests build bare nodes and wire the controllers' public fields by hand. Where a
 * GameController takes part, one Tick has to run before its state is read; the last test calls the
 * player directly and needs none.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "game/frame/GameController.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace game;

class PlayerSetupTest : public testsupport::EngineFixture {
protected:
    CarController* MakeCar(const std::string& name) {
        SceneNode* n = SceneNode::Create(name);
        return n->AddComponent<CarController>();
    }
    // A player object without a template: the controller on its own node.
    PlayerController* MakePlayer() { return SceneNode::Create("Player")->AddComponent<PlayerController>(); }
};

TEST_F(PlayerSetupTest, SetNextCarCyclesAndListsEachCarOnce) {
    CarController* a = MakeCar("A");
    CarController* b = MakeCar("B");
    CarController* c = MakeCar("C");
    auto* player = MakePlayer();
    auto* gc = SceneNode::Create("Game")->AddComponent<GameController>();
    // A is in the list before the scene is searched, so the size of 3 below means B and C were
    // added and A was not repeated.
    gc->AllCars.emplace_back(a);  // listed by the designer and found in the scene
    gc->Player1.Reset(player);
    Tick();
    ASSERT_EQ(gc->AllCars.size(), 3u);
    EXPECT_EQ(gc->PlayerCar1.Get(), a);
    EXPECT_TRUE(a->IsPlayerVehicle);
    EXPECT_EQ(player->Node()->Name, "PlayerController_A");
    gc->SetNextCar();
    EXPECT_EQ(gc->PlayerCar1.Get(), b);
    EXPECT_FALSE(a->IsPlayerVehicle);
    EXPECT_TRUE(b->IsPlayerVehicle);
    gc->SetNextCar();
    EXPECT_EQ(gc->PlayerCar1.Get(), c);
    // The third step goes past the end of the list and has to wrap: A, B, C, then A again.
    gc->SetNextCar();
    EXPECT_EQ(gc->PlayerCar1.Get(), a);
    EXPECT_EQ(PlayerController::Instance(), player);  // the same player object is re-bound
}

TEST_F(PlayerSetupTest, ChangeTimeScaleClampsAndLabelFollows) {
    auto* gc = SceneNode::Create("Game")->AddComponent<GameController>();
    auto* label = SceneNode::Create("Label")->AddComponent<Text>();
    gc->TimeScaleText.Reset(label);
    Tick();
    EXPECT_FALSE(label->Node()->ActiveSelf());
    // The scale is set to its upper limit by hand, so a step of 0.1 must leave it at 2 instead of
    // 2.1. The lower limit of 0.1 is tried the same way below.
    Time::SetTimeScale(2);
    gc->ChangeTimeScale(0.1f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2);
    EXPECT_TRUE(label->Node()->ActiveSelf());
    EXPECT_EQ(label->Content, "Time scale: 2");
    Time::SetTimeScale(0.1f);
    gc->ChangeTimeScale(-0.1f);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.1f);
    Time::SetTimeScale(0.9f);
    gc->ChangeTimeScale(0.1f);
    EXPECT_NEAR(Time::TimeScale(), 1, 1e-5);
    EXPECT_FALSE(label->Node()->ActiveSelf());
}

TEST_F(PlayerSetupTest, ExitOnlyAfterEnteringAndBindingNothingFails) {
    CarController* a = MakeCar("A");
    auto* player = MakePlayer();
    ASSERT_TRUE(player->Initialize(a));
    int exits = 0;
    player->OnExitAction.AddListener([&](CarController*) { ++exits; });
    player->ExitFromCar();  // bound by the controller, not EnterInCar
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(player->IsInitialized);
    player->EnterInCar(a);
    // Set by hand so that the check below shows that leaving the car switches the engine off.
    a->EngineIsOn = true;
    player->ExitFromCar();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(a->EngineIsOn);
    EXPECT_FALSE(a->IsPlayerVehicle);
    EXPECT_FALSE(player->Node()->ActiveSelf());

    // The Ref reads as empty once the controller is gone. The raw pointer must not be used after
    // the failed call.
    Ref<PlayerController> ref(player);
    EXPECT_FALSE(player->Initialize(nullptr));
    EXPECT_EQ(Log::CountContaining("Error initialize player: Car is null"), 1);
    EXPECT_FALSE(ref);  // a player controller bound to nothing removes itself
}
