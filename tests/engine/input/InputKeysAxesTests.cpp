/*
 * Checks key names, per-frame key edges, and how axes get their value from keys, overrides, pad
 * sticks and the mouse. Input is fed first and takes effect at the next Tick, so the order of
 * feeds and ticks decides what each assertion sees. Key-driven axes move towards their target by a
 * rate times the frame time, while the raw value jumps there at once. Several tests pass a fixed
 * frame time of 1/60 second to make the smoothed values predictable.
 */
#include <gtest/gtest.h>

#include "InputTestFixture.h"

using engine::Input;
using engine::Key;

namespace {

// Covers the accepted spellings: letter case is ignored for "E", and short forms such as "7" and
// "Up" stand for Alpha7 and UpArrow.
TEST(KeyNames, NamesUsedByTracksResolve) {
    const std::pair<const char*, Key> cases[] = {
        {"E", Key::E},           {"e", Key::E},           {"Space", Key::Space},     {"LeftShift", Key::LeftShift},
        {"Keypad8", Key::Keypad8}, {"F3", Key::F3},       {"F12", Key::F12},         {"Equals", Key::Equals},
        {"Minus", Key::Minus},   {"Escape", Key::Escape}, {"7", Key::Alpha7},        {"Up", Key::UpArrow},
        {"Enter", Key::Enter},   {"Tab", Key::Tab},       {"Backspace", Key::Backspace}, {"LeftCtrl", Key::LeftCtrl},
    };
    for (auto& [name, key] : cases) EXPECT_EQ(engine::KeyFromName(name), key) << name;
    // Unknown and empty names both give Key::None, so callers can test for a single failure value.
    EXPECT_EQ(engine::KeyFromName("NoSuchKey"), Key::None);
    EXPECT_EQ(engine::KeyFromName(""), Key::None);
    // Every canonical name reads back as its key.
    for (int i = 1; i < engine::KeyCount; ++i) {
        // The loop starts at 1 to leave out value 0. A key whose name is missing, or shared with
        // another key, would fail here.
        auto k = static_cast<Key>(i);
        EXPECT_EQ(engine::KeyFromName(engine::KeyName(k)), k) << engine::KeyName(k);
    }
}

TEST_F(InputFixture, KeyDownAndUpLastExactlyOneFrame) {
    input->FeedKey(Key::E, true);
    EXPECT_FALSE(Input::GetKey(Key::E));  // nothing changes until the next frame starts
    Tick();
    EXPECT_TRUE(Input::GetKey(Key::E));
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::AnyKeyDown());
    Tick();
    EXPECT_TRUE(Input::GetKey(Key::E));
    EXPECT_FALSE(Input::GetKeyDown(Key::E));
    EXPECT_FALSE(Input::AnyKeyDown());
    input->FeedKey(Key::E, true);  // a repeated press while held is no new down
    Tick();
    EXPECT_FALSE(Input::GetKeyDown(Key::E));
    input->FeedKey(Key::E, false);
    Tick();
    EXPECT_FALSE(Input::GetKey(Key::E));
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    Tick();
    EXPECT_FALSE(Input::GetKeyUp(Key::E));
}

// Both events land in the same frame, so the key already reads as released, but neither edge may
// be lost. HandBrake is bound to Space and must show the same pair of edges.
TEST_F(InputFixture, TapInsideOneFrameGivesDownAndUp) {
    input->FeedKey(Key::Space, true);
    input->FeedKey(Key::Space, false);
    Tick();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetButtonDown("HandBrake"));
    EXPECT_TRUE(Input::GetButtonUp("HandBrake"));
}

TEST_F(InputFixture, HorizontalSmoothsUpToOneAndFallsBack) {
    const float dt = 1.0f / 60.0f;
    input->FeedKey(Key::D, true);
    // One frame adds 3 / 60 = 0.05, so the value is 0.5 after 10 frames and 1 after 20.
    Tick(10, dt);  // sensitivity 3/s: 10 frames reach 0.5
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    Tick(10, dt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Tick(5, dt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // holds, never overshoots

    input->FeedKey(Key::D, false);
    // Falling takes the same step: 5 frames remove 0.25 and leave 0.75, and the next 15 remove the
    // rest.
    Tick(5, dt);  // gravity 3/s
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.75f, 1e-4f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    Tick(15, dt);
    // Compared exactly, as the value must stop at zero and not swing around it by a rounding
    // error.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputFixture, ReversingSnapsThroughZero) {
    const float dt = 1.0f / 60.0f;
    input->FeedKey(Key::RightArrow, true);
    Tick(30, dt);
    input->FeedKey(Key::RightArrow, false);
    input->FeedKey(Key::LeftArrow, true);
    // Snapping first drops the axis from 1 to 0, then one frame moves it by -0.05. Without the
    // snap it would read 0.95.
    Tick(1, dt);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);
    // Both directions held cancel.
    input->FeedKey(Key::RightArrow, true);
    Tick(1, dt);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputFixture, AxisOverrideIsSmoothedAndHeldUntilChanged) {
    input->FeedAxisOverride("Vertical", 1.0f);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    input->FeedKey(Key::S, true);  // the override wins over the keys while it is set
    RunFor(0.5);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    input->ClearAxisOverride("Vertical");
    // S is still held from before, so once the override is gone the axis goes to -1 with no new
    // key event.
    RunFor(1.0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
}

TEST_F(InputFixture, PadStickIsDirectPastDeadZoneAndYIsUp) {
    input->FeedPadAxis(engine::PadAxis::LeftY, -1.0f);  // stick pushed forward reads negative in SDL
    input->FeedPadAxis(engine::PadAxis::LeftX, 0.1f);   // inside the dead zone
    Tick();
    // Feeding an axis is enough for a pad to count as present.
    EXPECT_EQ(Input::PadCount(), 1);
    // Full value after a single frame shows that the stick is not smoothed the way keys are.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    input->FeedPadAxis(engine::PadAxis::LeftX, 0.595f);
    Tick();
    // With a dead zone of 0.19 the result is (0.595 - 0.19) / 0.81 = 0.5.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-3f);
}

TEST_F(InputFixture, MouseAxesButtonsAndWheel) {
    // Sets the starting position in a frame of its own, so the next delta is measured from (100,
    // 100).
    input->FeedMouseMove({100, 100});
    Tick();
    input->FeedMouseMove({130, 90});
    input->FeedMouseButton(1, true);
    input->FeedMouseWheel({0, 2});
    Tick();
    EXPECT_EQ(Input::MousePosition(), engine::Vec2(130, 90));
    EXPECT_EQ(Input::MouseDelta(), engine::Vec2(30, -10));
    // The mouse axes scale the frame's movement by 0.1: 30 becomes 3, -10 becomes 1 after the sign
    // flip, and 2 wheel steps become 0.2.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), 1.0f, 1e-5f);  // moving up reads positive
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5f);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::AnyKeyDown());
    // Movement belongs to one frame and falls back to zero, whereas the button stays held and only
    // loses its down edge.
    Tick();
    EXPECT_EQ(Input::MouseDelta(), engine::Vec2(0, 0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(InputFixture, ReleaseAllLetsGoOfHeldInputs) {
    input->FeedKey(Key::W, true);
    input->FeedPadButton(engine::PadButton::A, true);
    Tick();
    ASSERT_TRUE(Input::GetButton("HandBrake"));
    // Works like letting go of everything by hand: the release shows at the next frame, with up
    // edges for keys and for named buttons held by the pad.
    input->ReleaseAll();
    Tick();
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FALSE(Input::GetButton("HandBrake"));
    EXPECT_TRUE(Input::GetButtonUp("HandBrake"));
}

}  // namespace
