/*
 * Each control keeps a held level plus one-frame edges, so a reader can tell a new press from one
 * that continues.
 */
#pragma once
// Engine side: the frame state the InputModule writes and Input reads.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "engine/input/Touch.h"

namespace engine::inputdetail {

// Down and Up last until BeginFrame, while Held carries over. A Press while held sets no second
// Down, and a Release while up sets no Up. Press then Release within one frame leaves Down and Up
// true with Held false.
struct Edge {
    bool Held = false, Down = false, Up = false;
    void BeginFrame() { Down = Up = false; }
    void Press() {
        if (!Held) Down = true;
        Held = true;
    }
    void Release() {
        if (Held) Up = true;
        Held = false;
    }
};

struct AxisValue {
    float Value = 0, Raw = 0;
};

constexpr int MouseButtonCount = 5;

struct InputState {
    std::array<Edge, KeyCount> Keys{};
    std::array<Edge, MouseButtonCount> Mouse{};
    std::array<Edge, PadButtonCount> Pad{};
    std::array<float, PadAxisCount> PadAxes{};
    int PadCount = 0;
    Vec2 MousePosition{0}, MouseDelta{0}, Wheel{0};
    std::vector<Touch> Touches;
    Vec3 Acceleration{0};
    bool AnyKeyDown = false, AnyKey = false;
    std::map<std::string, AxisValue, std::less<>> Axes;
    std::map<std::string, Edge, std::less<>> Buttons;
};

InputState& State();
void ResetState();

}  // namespace engine::inputdetail
