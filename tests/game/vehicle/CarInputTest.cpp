/*
 * Checks the path from raw input to the car: keys, axes, touches and the mouse are fed into an
 * input module, a tick passes them to the player's input component, and the tests read its values
 * or the car's reaction. The component has to be bound to a car by Initialize first. Whether it
 * then becomes the car's driver depends on who is driving already.
 */
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/ai/PositioningAIControl.h"
#include "game/player/CarControllerInput.h"
#include "game/damage/CarLighting.h"
#include "TestCar.h"

namespace {

class CarInputTest : public vehicletest::CarFixture {
protected:
    void SetUp() override {
        CarFixture::SetUp();
        input = std::make_unique<engine::InputModule>(false);
        engine->AddModule(input.get(), -100);
        MakeGround();
    }
    // The engine was given a bare pointer to the module, which the fixture owns. The base
    // tear-down therefore runs first, while the module still exists.
    void TearDown() override {
        CarFixture::TearDown();
        input.reset();
    }
    // The component comes back unbound; the tests call Initialize themselves, since its result is
    // part of what they check.
    game::CarControllerInput* MakeInput() {
        auto* node = engine::SceneNode::Create("Player");
        player = node->AddComponent<game::CarControllerInput>();
        return player;
    }
    std::unique_ptr<engine::InputModule> input;
    game::CarControllerInput* player = nullptr;
};

TEST_F(CarInputTest, BindingMakesTheInputTheDriverUnlessARaceAiDrives) {
    MakeCar(0.8f, false);
    MakeInput();
    EXPECT_FALSE(player->Initialize(nullptr));
    EXPECT_EQ(engine::Log::CountContaining("Error initialize player: Car is null"), 1);
    ASSERT_TRUE(player->Initialize(car));
    EXPECT_EQ(car->CarControl(), player);
    EXPECT_TRUE(player->IsFirstPlayer);
    player->Uninitialize();
    EXPECT_EQ(car->CarControl(), nullptr);
    EXPECT_FALSE(player->Node()->ActiveSelf());

    // With the AI in the driver's seat Initialize still succeeds and wakes the player's node,
    // which Uninitialize had switched off, but it leaves the car's control alone.
    auto* ai = car->Node()->AddComponent<game::PositioningAIControl>();
    car->SetCarControl(ai);
    ASSERT_TRUE(player->Initialize(car));
    EXPECT_EQ(car->CarControl(), ai);
    EXPECT_TRUE(player->Node()->ActiveSelf());
}

TEST_F(CarInputTest, KeyModeSplitsTheVerticalAxis) {
    MakeCar(0.8f, false);
    MakeInput()->Initialize(car);
    // A single axis feeds two pedals: its negative half becomes BrakeReverse with the sign
    // dropped, its positive half Acceleration. The unused pedal must read 0.
    input->FeedAxisOverride("Vertical", -0.4f);
    RunFor(1.0);
    EXPECT_FLOAT_EQ(player->Acceleration, 0);
    EXPECT_NEAR(player->BrakeReverse, 0.4f, 1e-4f);
    input->FeedAxisOverride("Vertical", 0.7f);
    input->FeedKey(engine::Key::Space, true);
    input->FeedKey(engine::Key::Keypad2, true);
    RunFor(1.0);
    EXPECT_NEAR(player->Acceleration, 0.7f, 1e-4f);
    EXPECT_FLOAT_EQ(player->BrakeReverse, 0);
    EXPECT_TRUE(player->HandBrake);
    EXPECT_FLOAT_EQ(player->Pitch, -1);
}

TEST_F(CarInputTest, FingerOnScreenLeavesDrivingToTheOnScreenControls) {
    MakeCar(0.8f, false);
    MakeInput()->Initialize(car);
    // The finger stays down for the whole test, so the keyboard axis fed next must have no effect.
    input->FeedTouch(0, {100, 100}, engine::TouchPhase::Began);
    input->FeedAxisOverride("Vertical", 1);
    player->SetSteer(-1);
    player->SetBrakeReverse(0.6f);
    // At 10 a second, 0.05 s moves the steering by 0.5, halfway to -1; three more ticks complete
    // it. The brake value isn't eased in this way.
    Tick(3);  // 0.05 s at the default 10/s
    EXPECT_NEAR(player->Horizontal, -0.5f, 1e-4f);
    Tick(3);
    EXPECT_FLOAT_EQ(player->Horizontal, -1);
    EXPECT_FLOAT_EQ(player->Acceleration, 0);  // the keyboard axis was ignored
    EXPECT_FLOAT_EQ(player->BrakeReverse, 0.6f);
}

TEST_F(CarInputTest, HeldDpadFiresItsCommandOnce) {
    MakeCar(0.8f, false);
    MakeInput()->Initialize(car);
    player->UseBindingsFromInputManager = true;
    // The alarm toggles: a command fired twice by one long press would leave it off.
    auto* lighting = car->Node()->AddComponent<game::CarLighting>();
    input->FeedAxisOverride("DpadY", -1);
    // Fired on each of these ten ticks, the alarm would be toggled an even number of times and end
    // up off.
    Tick(10);
    EXPECT_EQ(lighting->CurrentTurnsState, game::TurnsStates::Alarm);
    // The axis has to return to rest before a new press counts. The second press then toggles the
    // alarm off again.
    input->FeedAxisOverride("DpadY", 0);
    Tick(2);
    input->FeedAxisOverride("DpadY", -1);
    Tick(2);
    EXPECT_EQ(lighting->CurrentTurnsState, game::TurnsStates::Off);
}

TEST_F(CarInputTest, KeyCommandsReachTheCar) {
    MakeCar(0.8f, false);
    MakeInput()->Initialize(car);
    // With a manual box, the change to first gear can come from the Shift key alone.
    car->Gearbox.AutomaticGearBox = false;
    int views = 0;
    player->OnChangeViewAction += [&] { ++views; };
    input->FeedKey(engine::Key::LeftShift, true);
    input->FeedKey(engine::Key::C, true);
    Tick();
    input->FeedKey(engine::Key::LeftShift, false);
    input->FeedKey(engine::Key::C, false);
    // The extra ticks after the release show that letting go of a key doesn't fire its command
    // again.
    Tick(3);
    EXPECT_EQ(car->CurrentGear, 1);
    EXPECT_EQ(views, 1);
}

}  // namespace

// Desktop: the held left button turns the camera, unless the press went down on the UI (a window's
// button): dragging to click the briefing must not swing the view behind it.
TEST_F(CarInputTest, AMousePressOnTheUiDoesNotTurnTheCamera) {
    engine::UiSystem ui(engine.get());
    ui.SetScreenSize(1280, 720);
    auto* canvas = engine::SceneNode::Create("Window")->AddComponent<engine::Canvas>();
    auto* panel = engine::RectTransform::Create("Left Panel", canvas->Node());
    // The anchors stretch the panel over the left half of the 1280-pixel screen, so x = 200
    // presses on it and x = 1000 misses it.
    panel->AnchorMin = {0, 0};
    panel->AnchorMax = {0.5f, 1};
    panel->SizeDelta = {0, 0};
    panel->Node()->AddComponent<engine::Image>();
    MakeCar(0.8f, false);
    MakeInput()->Initialize(car);
    player->RotateCameraWithMousePressed = true;
    Tick();
    struct Case {
        engine::Vec2 Press;
        bool Turns;
    } cases[] = {{{200, 300}, false}, {{1000, 300}, true}};
    for (const auto& c : cases) {
        input->FeedMouseMove(c.Press);
        Tick();
        // Pressed a tick before the drag begins, so that the place of the press is what decides,
        // not where the pointer goes later.
        input->FeedMouseButton(0, true);
        Tick();
        input->FeedMouseMove(c.Press + engine::Vec2(150, 0));
        Tick();
        EXPECT_EQ(player->ManualCameraRotation, c.Turns) << c.Press.x;
        EXPECT_EQ(player->ViewDelta.x != 0, c.Turns) << c.Press.x;
        // The release ends the turning and also clears the held button for the next case.
        input->FeedMouseButton(0, false);
        Tick();
        EXPECT_FALSE(player->ManualCameraRotation);
    }
}
