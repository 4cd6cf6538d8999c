#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine {

/// What game code reads: this frame's keys, axes, named buttons, mouse, touches, pads and accelerometer.
/// The InputModule fixes the state at the start of each frame; without one everything reads 0/false.
class Input {
public:
    /// Held this frame.
    static bool GetKey(Key key);
    /// Pressed in the frame after the press event (exactly one frame).
    static bool GetKeyDown(Key key);
    /// Released in the frame after the release event (exactly one frame).
    static bool GetKeyUp(Key key);
    /// Any key, mouse button or pad button held.
    static bool AnyKey();
    /// Any key, mouse button or pad button pressed this frame.
    static bool AnyKeyDown();

    /// Smoothed axis, -1..1 ("Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
    /// or a named axis of the bindings). Unknown names log once and read 0.
    static float GetAxis(std::string_view name);
    /// Unsmoothed: keys read -1, 0 or 1; pad axes their value past the dead zone.
    static float GetAxisRaw(std::string_view name);
    /// Named button of the bindings; unknown names log once and read false.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    /// Pixels, origin top-left.
    static Vec2 MousePosition();
    /// Pixels moved this frame (y down).
    static Vec2 MouseDelta();
    /// Wheel notches this frame (y up = away from the user).
    static Vec2 MouseScrollDelta();
    /// 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static int TouchCount();
    /// Touch i (0..TouchCount()-1) in the order the fingers went down; a default Touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    /// Any connected pad (the strongest value wins across pads).
    static bool GetPadButton(PadButton button);
    static float GetPadAxis(PadAxis axis);
    static int PadCount();

    /// Device acceleration in g (1 g = 9.81 m/s²); zero without a sensor.
    static Vec3 Acceleration();
};

}  // namespace engine
