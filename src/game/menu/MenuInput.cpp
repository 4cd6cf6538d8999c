/*
 * Turns keyboard, pad and pointer state into a focus on one button. OnFrame reads the input and
 * ends in at most one action: go back, press the focused button, or step the focus through Move.
 * Move and OnAfterFrame both ask Candidates which buttons can be used right now, so the focus
 * follows windows as they open and fade. Move turns the shared _showFocus flag on and the pointer
 * turns it off; OnAfterFrame then shows or hides the outline to match.
 */
#include "game/menu/MenuInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/frame/AskScreen.h"
#include "game/frame/LoadingScreen.h"
#include "game/menu/ControlBindings.h"
#include "game/menu/Menu.h"

namespace game {

using engine::Input;
using engine::Key;
using engine::PadButton;

// Both conditions must hold: a question faded to half or less, or one that lets the pointer
// through, does not count as open.
bool MenuInput::AskOpen() const {
    AskScreen* ask = AskScreen::Instance();
    return ask && ask->group && ask->group->Alpha > 0.5f && ask->group->BlocksRaycasts;
}

void MenuInput::AskQuit() {
    AskScreen* ask = AskScreen::Instance();
    if (!ask) {
        if (auto* e = engine::Engine::Instance()) e->RequestQuit();
        return;
    }
    // The disagree callback runs later, so it holds a Ref it can test instead of the raw pointer.
    engine::Ref<AskScreen> a(ask);
    ask->ShowScreen(
        "quit_game", true,
        [] {
            if (auto* e = engine::Engine::Instance()) e->RequestQuit();
        },
        [a] {
            if (a) a->ShowScreen("quit_game", false, {}, {});
        });
}

void MenuInput::Back() {
    if (AskOpen()) {
        // Pressing the real button runs that question's own refusal action, so Back works for any
        // question and not just the quit one.
        if (AskScreen* ask = AskScreen::Instance(); ask->disagreeButton) ask->disagreeButton->Press();
        return;
    }
    Menu* menu = Menu::Instance();
    if (!menu) return;
    if (menu->CurrentWindowName() == "Main") AskQuit();
    else menu->OpenPreviousWindow();
}

std::vector<MenuInput::Candidate> MenuInput::Candidates() const {
    std::vector<Candidate> out;
    engine::UiSystem* ui = engine::UiSystem::Instance();
    if (!ui) return out;
    const auto& sels = ui->Selectables();
    for (const engine::UiItem& item : ui->Items()) {
        if (item.Group.Alpha < 0.5f || !item.Group.BlocksRaycasts || !item.Group.Interactable) continue;
        for (uint32_t i = 0; i < item.SelectableCount; ++i) {
            // Each item owns a run of the shared list: with FirstSelectable 4 and SelectableCount
            // 3 it covers entries 4 to 6. Selectables that are not buttons are passed over.
            auto* b = dynamic_cast<engine::Button*>(sels[item.FirstSelectable + i]);
            if (!b || !b->IsAlive() || !b->IsInteractable()) continue;
            auto* rect = b->Node()->GetComponent<engine::RectTransform>();
            if (!rect) continue;
            engine::UiRect r = rect->ScreenRect();
            if (item.Clipped) {
                engine::UiRect c = engine::UiRect::Intersect(item.Clip, r);
                // A button scrolled out of its clip area, with a pixel or less left on either
                // axis, cannot take the focus.
                if (c.Width <= 1 || c.Height <= 1) continue;
            }
            out.push_back({b, {r.X, r.Y, r.Width, r.Height}, item.Root ? item.Root->SortOrder : 0});
        }
    }
    // An open question takes the focus alone; otherwise every visible button can have it.
    if (AskOpen()) {
        // Only the highest sort order survives: with orders 0, 0 and 100, the buttons at 100 stay.
        // This relies on the question's canvas being drawn on top.
        int top = std::numeric_limits<int>::min();
        for (auto& c : out) top = std::max(top, c.Sort);
        std::erase_if(out, [top](const Candidate& c) { return c.Sort != top; });
    }
    return out;
}

void MenuInput::Move(engine::Vec2 dir) {
    auto cands = Candidates();
    if (cands.empty()) return;
    _showFocus = true;
    auto centre = [](const engine::Vec4& r) { return engine::Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f); };
    auto current = std::find_if(cands.begin(), cands.end(), [&](const Candidate& c) { return c.Button == _focused.Get(); });
    if (current == cands.end()) {
        // Nothing focused yet: start at the top-left button.
        auto first = std::min_element(cands.begin(), cands.end(), [&](const Candidate& a, const Candidate& b) {
            // Height on the screen weighs four times as much as the column: a button at (400, 100)
            // scores 200 and one at (0, 150) scores 150, so the second is taken.
            return a.Rect.y + a.Rect.x * 0.25f < b.Rect.y + b.Rect.x * 0.25f;
        });
        _focused.Reset(first->Button);
        return;
    }
    engine::Vec2 from = centre(current->Rect);
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const auto& c : cands) {
        if (c.Button == current->Button) continue;
        engine::Vec2 d = centre(c.Rect) - from;
        float along = glm::dot(d, dir);
        // Buttons behind the focus, or no more than a pixel ahead of it, are not in this
        // direction.
        if (along <= 1) continue;
        // The cross product is the sideways distance in pixels as long as dir has length 1, which
        // OnFrame ensures by passing a single axis.
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Sideways distance costs double. Moving right, a button 200 px ahead and 10 px off scores
        // 220 and beats one 100 px ahead and 80 px off, which scores 260.
        float score = along + across * 2;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    // With nothing in that direction the focus stays where it is; it does not wrap round.
    if (best) _focused.Reset(best->Button);
}

bool MenuInput::PadPressed(int index, bool held) {
    // Reports only the change from up to down, so each button needs its own index and a call with
    // its state on every frame that handles input.
    bool was = _padHeld[static_cast<size_t>(index)];
    _padHeld[static_cast<size_t>(index)] = held;
    return held && !was;
}

void MenuInput::OnFrame() {
    if (LoadingScreen* ls = LoadingScreen::Instance(); ls && ls->IsEnabled()) return;
    // A key pressed for the controls page is the new binding, not a menu step (Escape included).
    if (ControlBindings* c = ControlBindings::Instance(); c && c->TookKeysThisFrame()) return;
    engine::Vec2 mouse = Input::MousePosition();
    if (mouse != _lastMouse || Input::GetMouseButtonDown(0)) {
        // The position starts at -1, so the first reading of the mouse does not count as a
        // movement that hides the focus.
        if (_lastMouse.x >= 0) _showFocus = false;
        _lastMouse = mouse;
    }
    // The single | evaluates both sides. With || a pressed Escape would skip PadPressed, and its
    // slot would miss the pad's state for this frame.
    bool back = Input::GetKeyDown(Key::Escape) | PadPressed(0, Input::GetPadButton(PadButton::B));
    bool submit = Input::GetKeyDown(Key::Enter) | Input::GetKeyDown(Key::KeypadEnter) |
                  PadPressed(1, Input::GetPadButton(PadButton::A));
    if (back) {
        Back();
        return;
    }
    if (submit && _showFocus && _focused && _focused->IsInteractable()) {
        engine::Ref<engine::Button> pressed = _focused;
        pressed->Press();
        return;
    }
    engine::Vec2 dir{0, 0};
    if (Input::GetKey(Key::LeftArrow) || Input::GetPadButton(PadButton::DpadLeft)) dir.x -= 1;
    if (Input::GetKey(Key::RightArrow) || Input::GetPadButton(PadButton::DpadRight)) dir.x += 1;
    if (Input::GetKey(Key::UpArrow) || Input::GetPadButton(PadButton::DpadUp)) dir.y -= 1;
    if (Input::GetKey(Key::DownArrow) || Input::GetPadButton(PadButton::DpadDown)) dir.y += 1;
    // The player's steering and accelerate / brake keys step too, unless he is typing in a field.
    auto* ui = engine::UiSystem::Instance();
    if (!(ui && dynamic_cast<engine::InputField*>(ui->Selected()))) {
        float h = Input::GetAxisRaw("Horizontal"), v = Input::GetAxisRaw("Vertical");
        if (std::fabs(h) >= 0.5f) dir.x += h > 0 ? 1.0f : -1.0f;
        // The axis is positive for up while screen y grows downwards, so the sign is turned. The
        // stick's y below is used as it comes.
        if (std::fabs(v) >= 0.5f) dir.y += v > 0 ? -1.0f : 1.0f;
    }
    float sx = Input::GetPadAxis(engine::PadAxis::LeftX), sy = Input::GetPadAxis(engine::PadAxis::LeftY);
    if (std::fabs(sx) > 0.5f) dir.x += sx > 0 ? 1.0f : -1.0f;
    if (std::fabs(sy) > 0.5f) dir.y += sy > 0 ? 1.0f : -1.0f;
    // Several sources may add up: left arrow plus d-pad left gives -2, which becomes -1, while
    // opposite keys cancel to 0.
    dir = {std::clamp(dir.x, -1.0f, 1.0f), std::clamp(dir.y, -1.0f, 1.0f)};
    // Left and right win over up and down when both are held: one step, one way.
    if (dir.x != 0 && dir.y != 0) dir.y = 0;
    float dt = engine::Time::UnscaledDeltaTime();
    if (dir == engine::Vec2(0, 0)) {
        // Forgetting the direction on release lets the next press of the same key step at once.
        _heldDirection = dir;
        return;
    }
    if (dir != _heldDirection) {
        _heldDirection = dir;
        // A new direction steps immediately and then waits. With the default times, a held key
        // steps at about 0, 0.4 and 0.55 s.
        _repeatTimer = RepeatDelay;
        Move(dir);
        return;
    }
    _repeatTimer -= dt;
    if (_repeatTimer <= 0) {
        _repeatTimer = RepeatInterval;
        Move(dir);
    }
}

void MenuInput::OnAfterFrame() {
    if (!FocusFrame) return;
    engine::SceneNode* frame = FocusFrame->Node();
    bool visible = _showFocus && _focused && _focused->IsInteractable() && _focused->Node()->ActiveInHierarchy();
    if (visible) {
        auto cands = Candidates();
        // A button can be interactable itself and still sit in a faded or blocked window, so it
        // must also be among the current candidates.
        visible = std::any_of(cands.begin(), cands.end(), [&](const Candidate& c) { return c.Button == _focused.Get(); });
    }
    if (LoadingScreen* ls = LoadingScreen::Instance(); ls && ls->GroupAlpha() > 0.01f) visible = false;
    frame->SetActive(visible);
    if (!visible) return;
    auto* rect = _focused->Node()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    engine::UiRect r = rect->ScreenRect();
    FocusFrame->AnchorMin = FocusFrame->AnchorMax = {0, 1};
    FocusFrame->Pivot = {0, 1};
    // Anchors and pivot sit at the top left with y pointing up, hence the minus. A 200 x 40 button
    // at (100, 50) with padding 6 gives position (94, -44) and size 212 x 52.
    FocusFrame->AnchoredPosition = {r.X - FramePadding, -(r.Y - FramePadding)};
    FocusFrame->SizeDelta = {r.Width + 2 * FramePadding, r.Height + 2 * FramePadding};
}

}  // namespace game
