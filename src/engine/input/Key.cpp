/*
 * Turns key, pad button and pad axis names into enum values, and keys back into names. Each main
 * table is laid out in enum order, so the position of a match is cast straight to the enum and no
 * separate mapping exists. Lookups are linear scans that ignore case; key lookups go on to a
 * second table of short forms when the first has no match. The tables are constant, so calls share
 * no mutable state and can come in any order.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

struct KeyAlias {
    const char* Name;
    Key Value;
};

// Canonical names in enum order; aliases below.
constexpr std::array<const char*, KeyCount> Names = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Escape", "Enter", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftAlt", "RightAlt", "LeftCtrl", "RightCtrl",
    "Equals", "Minus",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
    "Keypad9", "KeypadEnter", "KeypadPlus", "KeypadMinus",
};

// Accepted on input only: KeyName never returns these, so "Esc" read and written back becomes
// "Escape".
constexpr KeyAlias Aliases[] = {
    {"0", Key::Alpha0}, {"1", Key::Alpha1}, {"2", Key::Alpha2}, {"3", Key::Alpha3}, {"4", Key::Alpha4},
    {"5", Key::Alpha5}, {"6", Key::Alpha6}, {"7", Key::Alpha7}, {"8", Key::Alpha8}, {"9", Key::Alpha9},
    {"Up", Key::UpArrow}, {"Down", Key::DownArrow}, {"Left", Key::LeftArrow}, {"Right", Key::RightArrow},
    {"Return", Key::Enter}, {"Esc", Key::Escape}, {"LeftControl", Key::LeftCtrl},
    {"RightControl", Key::RightCtrl}, {"Equal", Key::Equals},
};

// A name's index is its PadButton value: "dpup" sits at 11, the value of DpadUp. A new enumerator
// needs its name at the same place.
constexpr std::array<const char*, PadButtonCount> PadButtonNames = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2", "paddle3",
    "paddle4", "touchpad",
};

constexpr std::array<const char*, PadAxisCount> PadAxisNames = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger",
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be, hence the casts.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

Key KeyFromName(std::string_view name) {
    // Index 0 is skipped because the text "None" reaches Key::None through the final return
    // anyway. "b" matches at index 2, which is Key::B.
    for (int i = 1; i < KeyCount; ++i)
        if (EqualNoCase(name, Names[static_cast<size_t>(i)])) return static_cast<Key>(i);
    for (const auto& a : Aliases)
        if (EqualNoCase(name, a.Name)) return a.Value;
    return Key::None;
}

std::string KeyName(Key key) {
    int i = static_cast<int>(key);
    // Key::Count and casts from stray integers land here instead of indexing past the table.
    if (i < 0 || i >= KeyCount) return "None";
    return Names[static_cast<size_t>(i)];
}

bool PadButtonFromName(std::string_view name, PadButton& out) {
    for (int i = 0; i < PadButtonCount; ++i)
        if (EqualNoCase(name, PadButtonNames[static_cast<size_t>(i)])) {
            // Written only on a match, so a failed lookup leaves the caller's value as it was.
            out = static_cast<PadButton>(i);
            return true;
        }
    return false;
}

bool PadAxisFromName(std::string_view name, PadAxis& out) {
    for (int i = 0; i < PadAxisCount; ++i)
        if (EqualNoCase(name, PadAxisNames[static_cast<size_t>(i)])) {
            out = static_cast<PadAxis>(i);
            return true;
        }
    return false;
}

}  // namespace engine
