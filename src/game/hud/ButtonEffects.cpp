/*
 * Buttons are enlisted once, at start or through the Add methods, and their press and release
 * events only move a rect between the lists _pendingDown and _pendingUp. OnFrame does the visible
 * scaling, easing each listed rect toward the pressed scale or its own resting scale. The tray at
 * the end is split the same way: SetOpen picks a target, swaps the two buttons and saves the
 * choice, and its OnFrame slides there. Both move on unscaled time, so a stopped game clock does
 * not freeze them.
 */
#include "game/hud/ButtonEffects.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/Extensions.h"
#include "game/hud/ButtonCustom.h"
#include "game/hud/MobileUI.h"
#include "platform/PlainPrefs.h"

namespace game {

bool ButtonEffectHandler::SkippedByName(const engine::SceneNode* node) {
    static const char* names[] = {"Gas", "Brake", "Left", "Right", "Nitro Button"};
    for (const char* n : names)
        if (node->Name == n) return true;
    return false;
}

bool ButtonEffectHandler::HasEffect(const engine::SceneNode* node) const {
    return std::any_of(_withEffect.begin(), _withEffect.end(), [node](const auto& r) { return r.Get() == node; });
}

void ButtonEffectHandler::OnStart() {
    if (_source) {
        // Clicks stay audible while the listener is turned down or paused.
        _source->IgnoreListenerVolume = true;
        _source->IgnoreListenerPause = true;
    }
    if (auto* e = engine::Engine::Instance())
        for (auto* b : e->FindObjectsOfType<engine::Button>(false)) AddButton(b);
    for (auto& t : _customTriggers) AddCustomTrigger(t.Get());
    // The scan above may already have taken some of these buttons; HasEffect in AddButton turns
    // repeats away.
    if (auto* mobile = MobileUI::Instance())
        if (mobile->ChangeViewBtn && mobile->ChangeViewBtn->Node()->Parent())
            AddButtonsUnder(mobile->ChangeViewBtn->Node()->Parent());
}

void ButtonEffectHandler::AddButtonsUnder(engine::SceneNode* node) {
    if (!node) return;
    for (auto* b : node->GetComponentsInChildren<engine::Button>(false))
        if (!b->Node()->GetComponent<ButtonCustom>()) AddButton(b);
}

void ButtonEffectHandler::AddButton(engine::Button* button) {
    if (!button || !button->IsAlive() || SkippedByName(button->Node()) || HasEffect(button->Node())) return;
    if (std::any_of(_blacklistedButtons.begin(), _blacklistedButtons.end(),
                    [button](const auto& b) { return b.Get() == button; }))
        return;
    button->TransitionMode = engine::Selectable::Transition::ColorTint;
    engine::ColorBlock c;
    c.Normal = c.Highlighted = c.Selected = c.Disabled = engine::Color::White();
    c.Pressed = _pressedColor;
    c.ColorMultiplier = 1;
    c.FadeDuration = 0.1f;
    button->Colors = c;
    if (!button->TargetGraphic) button->TargetGraphic.Reset(button->Node()->GetComponent<engine::Image>());
    auto* rect = button->Node()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    // The scale at this moment is what a release returns to, so a button has to be added while at
    // rest: one added while shrunk to 0.9 would settle at 0.9.
    engine::Vec2 resting = rect->Scale;
    // The listeners hold Refs and test them, since the handler or the rect may be destroyed before
    // the event fires.
    engine::Ref<ButtonEffectHandler> self(this);
    engine::Ref<engine::RectTransform> r(rect);
    _connections.emplace_back(button->PointerDown.AddListener([self, r](const engine::PointerEventData&) {
        if (self) self->OnPointerDown(r.Get());
    }));
    _connections.emplace_back(button->PointerUp.AddListener([self, r, resting](const engine::PointerEventData&) {
        if (self) self->OnPointerUp(r.Get(), resting);
    }));
    _withEffect.emplace_back(button->Node());
}

void ButtonEffectHandler::AddCustomTrigger(engine::SceneNode* trigger) {
    if (!trigger || SkippedByName(trigger) || HasEffect(trigger)) return;
    auto* custom = trigger->GetComponent<ButtonCustom>();
    auto* rect = trigger->GetComponent<engine::RectTransform>();
    if (!custom || !rect) return;
    engine::Vec2 resting = rect->Scale;
    engine::Ref<ButtonEffectHandler> self(this);
    engine::Ref<engine::RectTransform> r(rect);
    // ButtonCustom raises down for the first finger and up for the last, so a second finger
    // neither clicks again nor releases the scale.
    _connections.emplace_back(custom->OnPointerDownAction.AddListener([self, r] {
        if (self) self->OnPointerDown(r.Get());
    }));
    _connections.emplace_back(custom->OnPointerUpAction.AddListener([self, r, resting] {
        if (self) self->OnPointerUp(r.Get(), resting);
    }));
    _withEffect.emplace_back(trigger);
}

void ButtonEffectHandler::OnPointerDown(engine::RectTransform* rect) {
    if (!rect) return;
    // A rect must sit in one list only, or OnFrame would pull it both ways.
    std::erase_if(_pendingUp, [rect](const auto& p) { return p.first.Get() == rect; });
    if (std::any_of(_pendingDown.begin(), _pendingDown.end(), [rect](const auto& r) { return r.Get() == rect; })) return;
    if (_clickSound && _source) _source->PlayOneShot(_clickSound);
    _pendingDown.emplace_back(rect);
}

void ButtonEffectHandler::OnPointerUp(engine::RectTransform* rect, engine::Vec2 restingScale) {
    if (!rect) return;
    std::erase_if(_pendingDown, [rect](const auto& r) { return r.Get() == rect; });
    if (std::none_of(_pendingUp.begin(), _pendingUp.end(), [rect](const auto& p) { return p.first.Get() == rect; }))
        _pendingUp.emplace_back(engine::Ref<engine::RectTransform>(rect), restingScale);
}

void ButtonEffectHandler::OnFrame() {
    // At _scaleSpeed 2 a frame of 0.05 s closes a tenth of the gap, so a scale of 1 goes to 0.99
    // on its way to 0.9. The clamp makes a frame of half a second or more land on the target
    // instead of passing it.
    float k = engine::math::Clamp01(engine::Time::UnscaledDeltaTime() * _scaleSpeed);
    for (auto& r : _pendingDown)
        if (r) r->Scale += (_scaleSize - r->Scale) * k;
    for (auto& [r, resting] : _pendingUp)
        if (r) r->Scale += (resting - r->Scale) * k;
    // Destroyed buttons leave the lists.
    std::erase_if(_pendingDown, [](const auto& r) { return !r; });
    // Live rects stay listed after they arrive, so a released button keeps being drawn back to its
    // resting scale until the next press.
    std::erase_if(_pendingUp, [](const auto& p) { return !p.first; });
}

namespace {
constexpr const char* PanelKey = "ButtonsPanelIsOpen";
}

void MobileButtonsPanel::SetOpen(bool open) {
    TargetY = open ? OpenY : CloseY;
    Extensions::SetActive(OpenButton.Get(), !open);
    Extensions::SetActive(CloseButton.Get(), open);
    if (auto* prefs = platform::PlainPrefs::Instance()) prefs->SetInt(PanelKey, open ? 1 : 0);
}

void MobileButtonsPanel::OnStart() {
    if (!RectTR) RectTR.Reset(Node()->GetComponent<engine::RectTransform>());
    // The closed state is written by hand: SetOpen(false) would store 0 over the saved choice
    // before it is read below.
    Extensions::SetActive(OpenButton.Get(), true);
    Extensions::SetActive(CloseButton.Get(), false);
    TargetY = CloseY;
    Extensions::SetAnchoredY(RectTR.Get(), CloseY);
    engine::Ref<MobileButtonsPanel> self(this);
    if (OpenButton)
        _connections.emplace_back(OpenButton->OnClick.AddListener([self] {
            if (self) self->SetOpen(true);
        }));
    if (CloseButton)
        _connections.emplace_back(CloseButton->OnClick.AddListener([self] {
            if (self) self->SetOpen(false);
        }));
    auto* prefs = platform::PlainPrefs::Instance();
    if (prefs && prefs->GetInt(PanelKey, 0) == 1) {
        SetOpen(true);
        // A tray left open appears in place at once, without the slide.
        Extensions::SetAnchoredY(RectTR.Get(), OpenY);
    }
}

void MobileButtonsPanel::OnFrame() {
    if (!RectTR) return;
    // At 1000 units per second a frame of 0.02 s moves the tray 20 units at most, and MoveTowards
    // stops exactly at TargetY.
    float y = engine::math::MoveTowards(RectTR->AnchoredPosition.y, TargetY, OpenCloseSpeed * engine::Time::UnscaledDeltaTime());
    Extensions::SetAnchoredY(RectTR.Get(), y);
}

}  // namespace game
