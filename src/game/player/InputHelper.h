#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace game {

/// Small platform queries for the on-screen controls and the menu.
class InputHelper {
public:
    /// Split screen is never offered.
    static bool InputSupportSplitScreen() { return false; }
    /// The named button of the bindings when they have it (the player's rebound keys and the pad),
    /// else the key.
    static bool ButtonHeld(std::string_view button, engine::Key fallback);
    static bool ButtonPressed(std::string_view button, engine::Key fallback);
    /// Escape went down this frame.
    static bool EscapeWasPresed();
    /// Fills names (always empty) and returns their count.
    static int GetGamepadNames(std::vector<std::string>& names);
    static void EnableAccelerometer() {}
    static void DisableAccelerometer() {}
    /// Device acceleration in g; zero without a sensor.
    static engine::Vec3 GetAccelerometerData();
    /// Desktop: the mouse. Mobile: the touch nearest to pos, or (0, 0) without touches. Pixels, top-left origin.
    static engine::Vec2 GetNearestTouchPosition(const engine::Vec2& pos);
};

}  // namespace game
