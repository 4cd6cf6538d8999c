#pragma once
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger this frame.
struct Touch {
    int FingerId = 0;        ///< small id, stable while the finger is down; the lowest free one is reused
    Vec2 Position{0};        ///< pixels, origin top-left (like the mouse)
    Vec2 DeltaPosition{0};   ///< pixels moved this frame
    TouchPhase Phase = TouchPhase::Began;
};

}  // namespace engine
