#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

/// Small platform queries for the on-screen controls and the menu.
class InputHelper {
public:
    /// Split screen is never offered.
    static bool InputSupportSplitScreen() { return false; }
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
