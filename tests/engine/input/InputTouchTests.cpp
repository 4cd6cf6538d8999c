/*
 * Checks the touch list that Input exposes frame by frame, along with mouse-simulated touches and
 * the acceleration reading. Touches are fed by finger id and read by position in the list after a
 * Tick. A finger passes through began, moved or stationary, and then ended or canceled; it stays
 * listed for the frame that reports its end and is gone in the next.
 */
#include <gtest/gtest.h>

#include "InputTestFixture.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

namespace {

TEST_F(InputFixture, TouchPhasesAcrossFrames) {
    input->FeedTouch(3, {100, 200}, TouchPhase::Began);
    Tick();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vec2(0, 0));
    Tick();
    // No event was fed for this frame, so the phase moves on from Began by itself.
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);

    input->FeedTouch(3, {110, 195}, TouchPhase::Moved);
    input->FeedTouch(3, {120, 190}, TouchPhase::Moved);
    Tick();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).Position, Vec2(120, 190));
    // Both moves fall into one frame and merge. The delta runs from the last frame's position,
    // (100, 200) to (120, 190), and not from the point in between.
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vec2(20, -10));
    Tick();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vec2(0, 0));

    input->FeedTouch(3, {120, 190}, TouchPhase::Ended);
    // The ended touch has to stay listed for one frame, or code that polls once per frame would
    // miss the release.
    Tick();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    Tick();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 0);  // out of range reads a default touch
}

// A touch has room for one phase per frame, so the end is held back until the next frame. Keys
// differ: they report down and up together.
TEST_F(InputFixture, TapInsideOneFrameShowsBeganThenEnded) {
    input->FeedTouch(0, {5, 5}, TouchPhase::Began);
    input->FeedTouch(0, {5, 5}, TouchPhase::Ended);
    Tick();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    Tick();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    Tick();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputFixture, TwoFingersKeepTheirOrderAndCancelEnds) {
    input->FeedTouch(0, {1, 1}, TouchPhase::Began);
    input->FeedTouch(1, {2, 2}, TouchPhase::Began);
    Tick();
    ASSERT_EQ(Input::TouchCount(), 2);
    input->FeedTouch(0, {1, 1}, TouchPhase::Canceled);
    input->FeedTouch(1, {4, 2}, TouchPhase::Moved);
    Tick();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).Phase, TouchPhase::Moved);
    Tick();
    // The canceled finger has left the list and finger 1 has moved up to index 0. Code that
    // follows a finger over several frames has to go by FingerId.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).FingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);
}

// The left button stands in for a finger: pressing begins a touch at the mouse position, moving
// drags it, and releasing ends it.
TEST_F(InputFixture, MouseCanSimulateATouch) {
    input->SetSimulateTouchWithMouse(true);
    input->FeedMouseMove({50, 60});
    input->FeedMouseButton(0, true);
    Tick();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).Position, Vec2(50, 60));
    input->FeedMouseMove({70, 60});
    Tick();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Moved);
    // The delta is the mouse movement since the last frame, from (50, 60) to (70, 60).
    EXPECT_EQ(Input::GetTouch(0).DeltaPosition, Vec2(20, 0));
    input->FeedMouseButton(0, false);
    Tick();
    EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    Tick();
    EXPECT_EQ(Input::TouchCount(), 0);
    // Off again: clicks stay clicks.
    input->SetSimulateTouchWithMouse(false);
    // The setting is turned off only after the simulated touch has ended, so the list is empty
    // when this click arrives.
    input->FeedMouseButton(0, true);
    Tick();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// With no sensor data the reading is zero, so callers need no separate check for a missing sensor.
// A fed value shows after the next frame, like other input.
TEST_F(InputFixture, AccelerationReadsZeroUntilFed) {
    Tick();
    EXPECT_EQ(Input::Acceleration(), engine::Vec3(0));
    input->FeedAcceleration({0, -1, 0});
    Tick();
    EXPECT_EQ(Input::Acceleration(), engine::Vec3(0, -1, 0));
}

}  // namespace
