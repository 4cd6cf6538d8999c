#pragma once
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class Menu;

/// Keyboard and pad for the menu: arrows, the pad's d-pad or left stick move a visible focus
/// between the buttons on screen, Enter or A presses the focused one, and Escape or B goes back
/// (on the main screen it asks whether to quit). A pointer hides the focus until the next move.
class MenuInput : public engine::SceneScript {
public:
    /// The focus outline: a node whose RectTransform is placed over the focused button, under
    /// a canvas of constant pixel size.
    engine::Ref<engine::RectTransform> FocusFrame;
    float RepeatDelay = 0.4f;     ///< s a held direction waits before repeating
    float RepeatInterval = 0.15f; ///< s between repeats
    float FramePadding = 6;       ///< px around the button

    /// The quit question; agree quits the game (saves are written on the way out).
    void AskQuit();
    /// Back: closes the question if one is open, asks to quit on the main screen, else goes to the
    /// previous window.
    void Back();
    engine::Button* Focused() const { return _focused.Get(); }
    /// Moves the focus one step in a screen direction (x right, y down).
    void Move(engine::Vec2 direction);

    void OnFrame() override;
    void OnAfterFrame() override;

private:
    struct Candidate {
        engine::Button* Button;
        engine::Vec4 Rect;  // x, y, w, h in pixels
        int Sort;
    };
    std::vector<Candidate> Candidates() const;
    bool AskOpen() const;
    bool PadPressed(int index, bool held);

    engine::Ref<engine::Button> _focused;
    bool _showFocus = false;
    engine::Vec2 _lastMouse{-1, -1};
    engine::Vec2 _heldDirection{0, 0};
    float _repeatTimer = 0;
    std::array<bool, 8> _padHeld{};
};

}  // namespace game
