#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputLoadResult.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

/// One timed input event of a track.
struct InputTrackEvent {
    enum class Kind { Axis, Key, Button, Mouse, Touch, Click, Text, Accel };
    double T = 0;         ///< s of real time since start-up
    Kind Type = Kind::Key;
    std::string Name;     ///< axis or button name; for a click, the UI button's node name or path; typed text
    bool Submit = false;  ///< text: press Enter after typing
    engine::Key KeyCode = engine::Key::None;
    float Value = 0;      ///< axis override, usually -1..1
    bool Down = false;    ///< key, button and mouse button
    Vec2 Position{0};     ///< mouse or touch, pixels from top-left
    int ButtonIndex = -1; ///< mouse button 0..4, -1 for a plain move
    int TouchId = 0;
    TouchPhase Phase = TouchPhase::Began;
    Vec3 Acceleration{0};  ///< device acceleration in g, held until the next accel event
};

/// A recorded or hand-written input script for headless runs:
/// {"events":[{"t":0.0,"axis":"Vertical","value":1.0},{"t":2.0,"key":"E","down":true},
///   {"t":3.0,"button":"HandBrake","down":true},{"t":4.0,"mouse":[x,y],"buttonIndex":0,"down":true},
///   {"t":5.0,"touch":0,"pos":[x,y],"phase":"Began"},{"t":6.0,"click":"Shop Button"},
///   {"t":7.0,"text":"CODE","submit":true},{"t":8.0,"accel":[x,y,z]}]}
/// An axis event holds that axis's raw value until the next event for it. A click presses the left
/// mouse button on the centre of a UI button found by name, and releases it the next frame; text
/// goes to the focused UI text field.
class InputTrack {
public:
    /// Events in time order (equal times keep file order).
    std::vector<InputTrackEvent> Events;

    /// Reads a track; any bad event fails the whole file with the file and event index named.
    static InputLoadResult<InputTrack> Load(const std::string& path);
    static InputLoadResult<InputTrack> Parse(const std::string& text, const std::string& source);
};

}  // namespace engine
