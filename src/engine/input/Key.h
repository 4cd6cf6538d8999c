#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Keyboard keys the game reads. Letters and digits follow the label on the key.
enum class Key : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Escape, Enter, Tab, Backspace,
    LeftShift, RightShift, LeftAlt, RightAlt, LeftCtrl, RightCtrl,
    Equals, Minus,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus,
    Count
};

constexpr int KeyCount = static_cast<int>(Key::Count);

/// Key by name as written in tracks and bindings ("E", "7", "Space", "LeftShift", "Keypad8", "F3",
/// "Up"/"UpArrow", "Equals", "Minus", "Escape"); case-insensitive. Key::None when unknown.
Key KeyFromName(std::string_view name);
/// The canonical name ("E", "Alpha7", "UpArrow", ...); "None" for Key::None.
std::string KeyName(Key key);

/// Game-pad buttons in SDL game-controller order and naming.
enum class PadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad,
    Count
};
constexpr int PadButtonCount = static_cast<int>(PadButton::Count);

/// Game-pad axes in SDL game-controller order. Sticks read -1..1 (Y positive down), triggers 0..1.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
constexpr int PadAxisCount = static_cast<int>(PadAxis::Count);

/// SDL controller names: "a", "leftshoulder", "dpup", ... ; false when unknown.
bool PadButtonFromName(std::string_view name, PadButton& out);
/// SDL controller names: "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
bool PadAxisFromName(std::string_view name, PadAxis& out);

}  // namespace engine
