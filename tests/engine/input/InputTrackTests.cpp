/*
 * Drives scripted input tracks through a fixture that writes JSON to a temp file, loads it and
 * advances a manual clock. After LoadTrack, ticking moves time on, events whose time has come
 * fire, and the static Input queries are read as a game would read them. Clicks and text leave
 * through callbacks set on the input object, and these capture locals of the test by reference.
 * One test parses text directly, without the fixture, to check event order. The bad-file test also
 * reads the log, so it clears it before each case.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "InputTestFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputTrack.h"

using engine::Input;
using engine::Key;

namespace {

// Frames of 0.25 s keep the manual clock exact.
constexpr float Dt = 0.25f;

// The events are listed out of time order: the key at 2.0 s comes before the button at 1.0 s. They
// must still fire by time, and the checks one frame before and right on 1.0 s and 2.0 s catch an
// event that is early or late.
TEST_F(InputFixture, TrackEventsFireAtTheirRealTime) {
    std::string path = WriteTemp("track.json", R"({"events":[
        {"t":0.0,"axis":"Vertical","value":1.0},
        {"t":2.0,"key":"E","down":true},
        {"t":1.0,"button":"HandBrake","down":true},
        {"t":2.5,"key":"E","down":false},
        {"t":3.0,"button":"HandBrake","down":false},
        {"t":3.0,"mouse":[40,50],"buttonIndex":0,"down":true},
        {"t":3.5,"touch":0,"pos":[10,20],"phase":"Began"}
    ]})");
    ASSERT_TRUE(input->LoadTrack(path));

    Tick(2, Dt);  // 0.5 s: the axis override is smoothed toward 1
    // Two frames are enough for the smoothing to arrive at 1, so this reads the settled value and
    // says nothing about the ramp.
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-6f);
    EXPECT_FALSE(Input::GetButton("HandBrake"));
    Tick(1, Dt);  // 0.75 s
    EXPECT_FALSE(Input::GetButton("HandBrake"));
    Tick(1, Dt);  // 1.0 s
    // GetButtonDown reports the press edge, so the clock has to land exactly on 1.0 s for this
    // check.
    EXPECT_TRUE(Input::GetButtonDown("HandBrake"));
    Tick(3, Dt);  // 1.75 s
    EXPECT_FALSE(Input::GetKey(Key::E));
    Tick(1, Dt);  // 2.0 s
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    // No event names Kick. It reads true because E is down, so a track key also drives the named
    // button bound to it.
    EXPECT_TRUE(Input::GetButton("Kick"));
    Tick(2, Dt);  // 2.5 s
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_TRUE(Input::GetButton("HandBrake"));
    Tick(2, Dt);  // 3.0 s
    EXPECT_TRUE(Input::GetButtonUp("HandBrake"));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // Two events share 3.0 s and both must fire in this frame. The mouse event carries its
    // position along with the press.
    EXPECT_EQ(Input::MousePosition(), engine::Vec2(40, 50));
    EXPECT_EQ(Input::TouchCount(), 0);
    // The touch at 3.5 s is still waiting, which keeps the track unfinished.
    EXPECT_FALSE(input->TrackFinished());
    Tick(2, Dt);  // 3.5 s
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).Phase, engine::TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).Position, engine::Vec2(10, 20));
    EXPECT_TRUE(input->TrackFinished());
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);  // still held: nothing changed it
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
}

// Tick without a step length stands for 1/60 s here, so 119 ticks give 1.983 s and the 120th gives
// 2.0 s. 1/60 has no exact binary form, so a summed time can land a hair off 2.0; the event must
// still fall on tick 120 and not on 121.
TEST_F(InputFixture, TrackOnSixtyHertzClockHitsTheFrameAtItsTime) {
    ASSERT_TRUE(input->LoadTrack(WriteTemp("t.json", R"({"events":[{"t":2.0,"key":"Keypad8","down":true}]})")));
    Tick(119);
    EXPECT_FALSE(Input::GetKey(Key::Keypad8));
    Tick(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::Keypad8));
}

// Each case is a whole file with a fault, paired with a piece of the message it must log. Event
// numbers count from 0, so the unknown key in the second event is reported as event 1. One bad
// event rejects the whole file, including good events before it.
TEST_F(InputFixture, BadTrackNamesFileAndEventAndLoadsNothing) {
    struct Case {
        const char* Text;
        const char* Expect;
    };
    // The first row has a valid event at 0 s ahead of the bad one. It gives the key check after
    // the loop something to catch.
    const Case cases[] = {
        {R"({"events":[{"t":0,"key":"E","down":true},{"t":1,"key":"Ee","down":true}]})", "event 1: unknown key \"Ee\""},
        {R"({"events":[{"key":"E","down":true}]})", "event 0: missing \"t\""},
        {R"({"events":[{"t":-1,"key":"E","down":true}]})", "event 0: \"t\" must be a time >= 0"},
        {R"({"events":[{"t":0,"key":"E"}]})", "event 0: missing \"down\""},
        {R"({"events":[{"t":0,"axis":"Vertical"}]})", "event 0: missing \"value\""},
        {R"({"events":[{"t":0,"key":"E","axis":"Vertical","down":true}]})", "event 0: needs exactly one of"},
        {R"({"events":[{"t":0,"touch":0,"pos":[1,2],"phase":"Lifted"}]})", "event 0: \"phase\" must be"},
        {R"({"events":[{"t":0,"mouse":[1],"buttonIndex":0,"down":true}]})", "event 0: \"mouse\" must be [x, y]"},
        {R"({"events":[{"t":0,"mouse":[1,2],"buttonIndex":9,"down":true}]})", "event 0: \"buttonIndex\" must be 0..4"},
        {R"({"events":[{"t":0,"button":"HandBrake","down":1}]})", "event 0: \"down\" must be true or false"},
        {R"({"events":[{"t":0,"click":""}]})", "event 0: \"click\" must be a UI button's name or path"},
        {R"({"events":[{"t":0,"accel":[0.3,0]}]})", "event 0: \"accel\" must be [x, y, z] in g"},
        {R"({"events":[{"t":0,"text":"A","submit":"yes"}]})", "event 0: \"submit\" must be true or false"},
        {R"({"evts":[]})", "expected {\"events\": [...]}"},
        {R"({"events":[)", "not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string path = WriteTemp("bad.json", c.Text);
        // The cases share one file name, so without this reset the count for the path would reach
        // 2 in the second case.
        engine::Log::Reset();
        EXPECT_FALSE(input->LoadTrack(path)) << c.Text;
        EXPECT_EQ(engine::Log::CountContaining(path + ": " ), 1) << c.Text;
        EXPECT_EQ(engine::Log::CountContaining(c.Expect), 1) << c.Text << "\n" << engine::Log::LastLines(1).at(0);
        // A refused file leaves no events waiting, so the track counts as finished.
        EXPECT_TRUE(input->TrackFinished());
    }
    // The good first event of a bad file never fires.
    Tick(4, Dt);
    EXPECT_FALSE(Input::GetKey(Key::E));
    EXPECT_FALSE(input->LoadTrack("/nonexistent/track.json"));
    // The log still holds the message of the last bad.json case. The count is 1 because it looks
    // for this path only.
    EXPECT_EQ(engine::Log::CountContaining("/nonexistent/track.json: cannot open"), 1);
}

// A click presses the left button on the spot the finder names and releases it the next frame;
// a name the finder does not know writes one error and presses nothing.
TEST_F(InputFixture, TrackClickPressesAndReleasesOnTheFoundButton) {
    // The finder appends to this local by reference and is called during Tick, so the vector has
    // to live until the last tick.
    std::vector<std::string> asked;
    input->SetClickTargetFinder([&](const std::string& name) -> std::optional<engine::Vec2> {
        asked.push_back(name);
        if (name == "Shop Button") return engine::Vec2(300, 200);
        return std::nullopt;
    });
    // All three clicks are due at 0.5 s. Nowhere fails without using up a frame, so the first Shop
    // Button click is pressed in that same frame, and the second waits for its release. With 0.25
    // s frames that gives press 0.5, release 0.75, press 1.0, release 1.25.
    ASSERT_TRUE(input->LoadTrack(WriteTemp("click.json", R"({"events":[{"t":0.5,"click":"Nowhere"},)"
                                                         R"({"t":0.5,"click":"Shop Button"},{"t":0.5,"click":"Shop Button"}]})")));
    Tick(1, Dt);
    EXPECT_FALSE(Input::GetMouseButton(0));
    Tick(1, Dt);  // 0.5 s
    EXPECT_EQ(engine::Log::CountContaining("Input track: no button \"Nowhere\" to click"), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), engine::Vec2(300, 200));
    Tick(1, Dt);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(input->TrackFinished());  // the second click is still to come
    Tick(1, Dt);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Tick(1, Dt);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(input->TrackFinished());
    // Exactly three entries: a click that waits its turn is not looked up again on each frame.
    EXPECT_EQ(asked, (std::vector<std::string>{"Nowhere", "Shop Button", "Shop Button"}));
    EXPECT_EQ(engine::Log::ErrorCount(), 1);
}

// An event due at 0 s arrives with the first tick. Leaving out submit means false, and a text
// event makes one call, so AB comes as a whole string and not letter by letter.
TEST_F(InputFixture, TrackTextGoesToTheTextTarget) {
    std::vector<std::pair<std::string, bool>> typed;
    input->SetTextTarget([&](const std::string& text, bool submit) { typed.emplace_back(text, submit); });
    ASSERT_TRUE(input->LoadTrack(WriteTemp("text.json", R"({"events":[{"t":0,"text":"AB"},{"t":0.5,"text":"C","submit":true}]})")));
    Tick(1, Dt);
    EXPECT_EQ(typed, (std::vector<std::pair<std::string, bool>>{{"AB", false}}));
    Tick(1, Dt);
    EXPECT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed.back(), (std::pair<std::string, bool>{"C", true}));
}

// A tilt from a track holds until the next one, like the device's sensor.
TEST_F(InputFixture, TrackAccelerationHoldsUntilTheNextSample) {
    std::string path = WriteTemp("tilt.json", R"({"events":[{"t":0.5,"accel":[0.3,0,-0.95]},{"t":1.5,"accel":[0,0,-1]}]})");
    ASSERT_TRUE(input->LoadTrack(path));
    Tick(1, Dt);
    // The first tick ends at 0.25 s, ahead of the first sample, so no tilt may show yet.
    EXPECT_FLOAT_EQ(Input::Acceleration().x, 0);
    Tick(3, Dt);  // t = 1.0
    EXPECT_FLOAT_EQ(Input::Acceleration().x, 0.3f);
    EXPECT_FLOAT_EQ(Input::Acceleration().z, -0.95f);
    Tick(3, Dt);  // t = 1.75
    EXPECT_FLOAT_EQ(Input::Acceleration().x, 0);
}

// B at 0.5 s moves to the front, while A and C, both at 1 s, keep the order of the file. An
// unstable sort could swap those two and so change the order of input within one frame.
TEST(InputTrackParse, SortsByTimeKeepingFileOrderForTies) {
    auto r = engine::InputTrack::Parse(
        R"({"events":[{"t":1,"key":"A","down":true},{"t":0.5,"key":"B","down":true},{"t":1,"key":"C","down":true}]})",
        "x");
    ASSERT_TRUE(r) << r.Error();
    ASSERT_EQ(r->Events.size(), 3u);
    EXPECT_EQ(r->Events[0].KeyCode, Key::B);
    EXPECT_EQ(r->Events[1].KeyCode, Key::A);
    EXPECT_EQ(r->Events[2].KeyCode, Key::C);
}

}  // namespace
