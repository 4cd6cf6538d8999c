#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputLoadResult.h"
#include "engine/input/Key.h"

namespace engine {

/// A game-pad axis feeding a named axis or button.
struct PadAxisSource {
    PadAxis Axis = PadAxis::LeftX;
    float Scale = 1;  ///< -1 inverts (stick Y reads positive down)
};

/// A named axis: digital keys and pad buttons are smoothed; pad axes are read directly past a dead zone.
struct AxisBinding {
    std::string Name;
    std::vector<Key> PositiveKeys, NegativeKeys;
    std::vector<PadButton> PositivePad, NegativePad;
    std::vector<PadAxisSource> PadAxes;
    float Sensitivity = 3;  ///< units/s toward the pressed direction
    float Gravity = 3;      ///< units/s back to 0 when released
    bool Snap = true;       ///< reversing jumps to 0 first
    float DeadZone = 0.19f; ///< 0..1 of pad travel ignored
};

/// A named button: held while any of its keys, pad buttons or pad axes (past half travel) is held.
struct ButtonBinding {
    std::string Name;
    std::vector<Key> Keys;
    std::vector<PadButton> PadButtons;
    std::vector<PadAxisSource> PadAxes;
};

/// The named axes and buttons, read from assets/input/bindings.json:
/// {"axes":{"Steer":{"positive":["D"],"negative":["A"],"pad":["leftx"],"padPositive":["dpright"],
///   "padNegative":["dpleft"],"sensitivity":3,"gravity":3,"snap":true,"deadZone":0.19}},
///  "buttons":{"HandBrake":{"keys":["Space"],"pad":["a","lefttrigger"]}}}
/// A pad axis name may carry a leading '-' to invert it.
class InputBindings {
public:
    std::vector<AxisBinding> Axes;
    std::vector<ButtonBinding> Buttons;

    const AxisBinding* FindAxis(std::string_view name) const;
    const ButtonBinding* FindButton(std::string_view name) const;
    /// Adds or replaces by name.
    void SetAxis(AxisBinding axis);
    void SetButton(ButtonBinding button);

    /// "Horizontal" (A/D, arrows, left stick X) and "Vertical" (W/S, arrows, left stick Y up).
    static InputBindings BuiltIn();
    /// Parses JSON text; `source` names the file in errors. Unknown keys, pad names or fields fail.
    static InputLoadResult<InputBindings> Parse(const std::string& text, const std::string& source);
    static InputLoadResult<InputBindings> Load(const std::string& path);
    /// <WP_ASSETS or ./assets>/input/bindings.json
    static std::string DefaultPath();
};

}  // namespace engine
