/*
 * Checks how named buttons and axes are bound to keys, pad buttons and triggers, and how binding
 * files are parsed and rejected. The fixture tests feed raw input into the module, advance a frame
 * with Tick or RunFor, and then read the result through the static Input calls; fed input is not
 * visible before that frame. The parser test needs no engine and works on text alone. Tests that
 * do not set their own bindings rely on the real assets file.
 */
#include <gtest/gtest.h>

#include "InputTestFixture.h"
#include "engine/core/Log.h"
#include "engine/input/InputBindings.h"

using engine::Input;
using engine::Key;
using engine::PadButton;

namespace {

// One named button with the key and the pad button that must both drive it.
struct ButtonCase {
    const char* Name;
    Key Keyboard;
    PadButton Pad;
};

// The keyboard side mirrors the game's key mode.
const ButtonCase Buttons[] = {
    {"NextGear", Key::LeftShift, PadButton::RightShoulder},
    {"PrevGear", Key::RightShift, PadButton::LeftShoulder},
    {"SwitchLights", Key::L, PadButton::Y},
    {"SwitchLeftTurnLights", Key::Q, PadButton::DpadLeft},
    {"SwitchRightTurnLights", Key::X, PadButton::DpadRight},
    {"SwitchAlarm", Key::H, PadButton::DpadDown},
    {"ConnectTrailer", Key::T, PadButton::DpadUp},
    {"ResetCar", Key::R, PadButton::Back},
    {"RestoreCar", Key::F2, PadButton::LeftStick},
    {"ChangeView", Key::C, PadButton::RightStick},
    {"HandBrake", Key::Space, PadButton::A},
    {"Boost", Key::LeftAlt, PadButton::X},
    {"Kick", Key::E, PadButton::B},
};

TEST_F(InputFixture, AssetBindingsMapKeysAndPadButtonsToNamedButtons) {
    // Stops at once if the bindings file had errors, as the failures below would then be
    // misleading.
    ASSERT_EQ(engine::Log::ErrorCount(), 0) << "assets/input/bindings.json failed to load";
    for (const auto& c : Buttons) {
        SCOPED_TRACE(c.Name);
        input->FeedKey(c.Keyboard, true);
        Tick();
        EXPECT_TRUE(Input::GetButton(c.Name));
        EXPECT_TRUE(Input::GetButtonDown(c.Name));
        // The pad joins while the key is held: no second down, and no up until both let go.
        input->FeedPadButton(c.Pad, true);
        // The two sources act as one button: frame 1 key down gives a down, frame 2 pad joins
        // without a second down, frame 3 key up leaves it held, and frame 4 pad up gives the
        // single up.
        Tick();
        EXPECT_FALSE(Input::GetButtonDown(c.Name));
        input->FeedKey(c.Keyboard, false);
        Tick();
        EXPECT_TRUE(Input::GetButton(c.Name));
        EXPECT_FALSE(Input::GetButtonUp(c.Name));
        input->FeedPadButton(c.Pad, false);
        Tick();
        EXPECT_FALSE(Input::GetButton(c.Name));
        EXPECT_TRUE(Input::GetButtonUp(c.Name));
        // One more frame clears the up edge and leaves nothing held before the next row.
        Tick();
    }
}

TEST_F(InputFixture, AssetAxesReadKeysTriggersAndSticks) {
    input->FeedKey(Key::Keypad8, true);
    input->FeedPadAxis(engine::PadAxis::LeftTrigger, 0.6f);
    input->FeedPadAxis(engine::PadAxis::LeftX, -1.0f);
    // Gives the key-driven Pitch axis time to ramp up to its full value.
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Input::GetAxis("Pitch"), 1.0f);
    // Travel past the 0.19 dead zone is stretched back to the 0 to 1 range: (0.6 - 0.19) / 0.81 is
    // about 0.506.
    EXPECT_NEAR(Input::GetAxis("BrakeReverse"), (0.6f - 0.19f) / 0.81f, 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Steer"), -1.0f);
    // Guards against the left trigger leaking into the axis for the opposite action.
    EXPECT_EQ(Input::GetAxis("Acceleration"), 0.0f);
    input->FeedPadButton(PadButton::DpadUp, true);
    Tick();
    // The raw value skips smoothing, so a single frame is enough.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("DpadY"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("DpadX"), 0.0f);
}

TEST_F(InputFixture, TriggerBoundToButtonPressesPastHalfTravel) {
    engine::InputBindings b = engine::InputBindings::BuiltIn();
    // The empty lists leave the trigger as the only source of this button.
    b.SetButton({"Fire", {}, {}, {{engine::PadAxis::RightTrigger, 1}}});
    input->SetBindings(b);
    input->FeedPadAxis(engine::PadAxis::RightTrigger, 0.4f);
    Tick();
    EXPECT_FALSE(Input::GetButton("Fire"));
    input->FeedPadAxis(engine::PadAxis::RightTrigger, 0.8f);
    Tick();
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
}

// Nine lookups are made over three frames, yet two warnings are expected: one per unknown name.
// GetButton and GetButtonDown share the one for "Jump".
TEST_F(InputFixture, UnknownNamesLogOnceAndReadZero) {
    // Counting from here ignores warnings logged during setup.
    int before = engine::Log::WarningCount();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Input::GetButton("Jump"));
        EXPECT_FALSE(Input::GetButtonDown("Jump"));
        EXPECT_EQ(Input::GetAxis("Throttle"), 0.0f);
        Tick();
    }
    EXPECT_EQ(engine::Log::WarningCount() - before, 2);
    EXPECT_EQ(engine::Log::CountContaining("unknown button \"Jump\""), 1);
    EXPECT_EQ(engine::Log::CountContaining("unknown axis \"Throttle\""), 1);
}

TEST(InputBindingsParse, BadFilesNameTheFileAndPlace) {
    struct Case {
        const char* Text;
        const char* Expect;
    };
    const Case cases[] = {
        {R"({"axes":{"Steer":{"positive":["Dee"]}}})", "bind.json: axes.Steer.positive[0]: unknown key \"Dee\""},
        {R"({"buttons":{"Fire":{"pad":["trigger"]}}})", "buttons.Fire.pad[0]: unknown game-pad"},
        {R"({"axes":{"Steer":{"pad":["a"]}}})", "axes.Steer.pad[0]: unknown game-pad axis \"a\""},
        {R"({"buttons":{"Fire":{"key":["E"]}}})", "buttons.Fire: unknown field \"key\""},
        {R"({"axes":{"Steer":{"gravity":"fast"}}})", "axes.Steer.gravity: expected a number"},
        {R"({"axes":[1]})", "axes: expected an object"},
        {R"({"axes":)", "bind.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        auto r = engine::InputBindings::Parse(c.Text, "bind.json");
        EXPECT_FALSE(r) << c.Text;
        // Expect is a fragment of the message, so the cases can check the place of the error
        // without repeating the full text.
        EXPECT_NE(r.Error().find(c.Expect), std::string::npos) << r.Error();
    }
    auto ok = engine::InputBindings::Parse(R"({"axes":{"Yaw":{"pad":["-rightx"],"snap":false}}})", "x");
    ASSERT_TRUE(ok) << ok.Error();
    ASSERT_NE(ok->FindAxis("Yaw"), nullptr);
    // The minus sign in "-rightx" is not part of the axis name; it turns into a scale of -1.
    EXPECT_EQ(ok->FindAxis("Yaw")->PadAxes.at(0).Scale, -1.0f);
    EXPECT_FALSE(ok->FindAxis("Yaw")->Snap);
}

// "Spacebar" is not a known key name, so the file is rejected as a whole. HandBrake must still
// answer to Space from the bindings loaded earlier.
TEST_F(InputFixture, FailedBindingsLoadKeepsThePreviousOnes) {
    std::string path = WriteTemp("bad.json", R"({"buttons":{"HandBrake":{"keys":["Spacebar"]}}})");
    EXPECT_FALSE(input->LoadBindings(path));
    EXPECT_EQ(engine::Log::CountContaining(path + ": buttons.HandBrake.keys[0]"), 1);
    input->FeedKey(Key::Space, true);
    Tick();
    EXPECT_TRUE(Input::GetButton("HandBrake"));
    // A file that does not exist is reported through the return value as well.
    EXPECT_FALSE(input->LoadBindings(path + ".missing"));
}

}  // namespace
