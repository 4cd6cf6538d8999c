/*
 * Drives the on-screen touch controls and forwards their clicks to the car, pause, respawn and
 * scene code. The overlay stays hidden until touch counts as in use; OnFrame polls for that and
 * then calls Activate, which takes effect once. Buttons are wired in StartOverlay, which needs
 * both Activate and OnStart to have happened and runs from whichever comes second. The chosen
 * driving scheme and the finished kick pulse are kept in the preferences, while the touch flag is
 * shared by the whole process.
 */
#include "game/hud/MobileUI.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hazards/RespawnManager.h"
#include "game/driver/FlyInput.h"
#include "game/frame/Extensions.h"
#include "game/frame/GameController.h"
#include "game/player/PlayerController.h"
#include "game/frame/Settings.h"
#include "game/hud/ButtonEffects.h"
#include "game/economy/MissionUIRef.h"
#include "game/hud/MobileControls.h"
#include "game/hud/Pause.h"
#include "game/player/CarControllerInput.h"
#include "platform/PlainPrefs.h"

namespace game {

namespace {
// Outlives any single MobileUI, so while it stays set an overlay created later activates straight
// from SingletonReady.
bool g_touchInUse = false;
constexpr const char* ControlsIndexKey = "MobileControlsIndex";
constexpr const char* PulseKey = "PulseShowedKick";

int ReadInt(const char* key, int fallback) {
    auto* prefs = platform::PlainPrefs::Instance();
    return prefs ? prefs->GetInt(key, fallback) : fallback;
}
void WriteInt(const char* key, int value) {
    if (auto* prefs = platform::PlainPrefs::Instance()) prefs->SetInt(key, value);
}
}  // namespace

bool MobileUI::TouchInUse() { return g_touchInUse || GameSettings::IsMobilePlatform(); }
void MobileUI::SetTouchInUse(bool on) { g_touchInUse = on; }
void MobileUI::NoteTouches() {
    if (!g_touchInUse && engine::Input::TouchCount() > 0) g_touchInUse = true;
}

// The order matters: UserInput is searched for under the player's node, and Activate hands
// UserInput to each scheme's Init, so both lookups come first.
void MobileUI::SingletonReady() {
    _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    if (!Player) Player.Reset(Node()->GetComponentInParent<game::PlayerController>());
    if (!UserInput && Player) UserInput.Reset(Player->Node()->GetComponentInChildren<CarControllerInput>(true));
    if (TouchInUse()) Activate();
    else SetOverlayVisible(false);
}

void MobileUI::SetOverlayVisible(bool visible) {
    if (_group) {
        _group->Alpha = visible ? 1.0f : 0.0f;
        _group->BlocksRaycasts = visible;
        _group->Interactable = visible;
    }
    // Hidden controls are switched off too, so nothing of the overlay runs or takes touches.
    if (!visible) {
        // Only children that are on now are recorded, so one that was already off stays off when
        // the overlay is shown again. This node itself is not switched off, as its OnFrame still
        // has to watch for the first touch.
        for (engine::SceneNode* child : Node()->Children())
            if (child->ActiveSelf()) {
                _hiddenChildren.emplace_back(child);
                child->SetActive(false);
            }
    } else {
        for (auto& child : _hiddenChildren)
            if (child) child->SetActive(true);
        _hiddenChildren.clear();
    }
}

void MobileUI::Activate() {
    if (_active) return;
    _active = true;
    SetOverlayVisible(true);
    for (auto& c : AllControls)
        if (c) c->Init(UserInput.Get());
    if (_started) StartOverlay();
    // Buttons switched on only now missed the effects handler's start.
    if (auto* fx = ButtonEffectHandler::Instance())
        if (ChangeViewBtn && ChangeViewBtn->Node()->Parent()) fx->AddButtonsUnder(ChangeViewBtn->Node()->Parent());
}

void MobileUI::OnStart() {
    _started = true;
    _disablePulseKickTime = engine::Time::RealtimeSinceStartup() + 60;
    _wasPulseKickShowedEarlier = ReadInt(PulseKey, 0) == 1;
    if (_active) StartOverlay();
}

void MobileUI::StartOverlay() {
    if (_overlayStarted) return;
    _overlayStarted = true;
    // Touch switched on mid-ride: the kick pulse gets its own minute from now.
    _disablePulseKickTime = engine::Time::RealtimeSinceStartup() + 60;
    if (!Player) Player.Reset(Node()->GetComponentInParent<game::PlayerController>());
    _group.Reset(Node()->GetComponent<engine::CanvasGroup>());
    engine::Ref<MobileUI> self(this);
    auto click = [&](engine::Button* button, auto action) {
        if (!button) return;
        _connections.emplace_back(button->OnClick.AddListener([self, action] {
            if (self) action(*self);
        }));
    };
    click(SelectNextControl.Get(), [](MobileUI& m) { m.SelectNextControlScheme(); });
    // A stored index outside the list, for instance 3 with only three schemes, switches every
    // scheme off and leaves SelectedControl null.
    SelectedIndex = ReadInt(ControlsIndexKey, 0);
    SelectControl(SelectedIndex);
    _pause.Reset(Pause::Instance());
    flyInput.Reset(FlyInput::Instance());
    // Wraps a CarControllerInput method as a click action. UserInput is tested at click time, so a
    // click without one does nothing.
    auto input = [](void (CarControllerInput::*fn)()) {
        return [fn](MobileUI& m) {
            if (m.UserInput) (m.UserInput.Get()->*fn)();
        };
    };
    click(NextGearBtn.Get(), input(&CarControllerInput::NextGear));
    click(PrevGearBtn.Get(), input(&CarControllerInput::PrevGear));
    click(SwitchLightsBtn.Get(), input(&CarControllerInput::SwitchLights));
    click(SwitchLeftTurnSignalBtn.Get(), input(&CarControllerInput::SwitchLeftTurnSignal));
    click(SwitchRightTurnSignalBtn.Get(), input(&CarControllerInput::SwitchRightTurnSignal));
    click(SwitchAlarmBtn.Get(), input(&CarControllerInput::SwitchAlarm));
    click(ConnectTrailerBtn.Get(), input(&CarControllerInput::ConnectTrailer));
    click(ResetCarBtn.Get(), input(&CarControllerInput::ResetCar));
    click(ChangeViewBtn.Get(), input(&CarControllerInput::ChangeView));
    click(PauseBtn.Get(), [](MobileUI& m) {
        if (!m._pause) m._pause.Reset(Pause::Instance());
        if (m._pause) m._pause->ShowPause(true);
    });
    click(RestoreCarBtn.Get(), [](MobileUI&) {
        if (auto* r = RespawnManager::Instance()) r->RespawnCar(true);
    });
    click(RestartSceneBtn.Get(), [](MobileUI&) {
        if (auto* gc = GameController::Instance()) gc->RestartScene();
    });
    click(SetNextCarBtn.Get(), [](MobileUI&) {
        if (auto* gc = GameController::Instance()) gc->SetNextCar();
    });
    // BindKickButton looks FlyInput up again after this quarter second, so an instance that
    // appears after the lookup above is still found.
    Extensions::Timer(this, [this] { BindKickButton(); }, 0.25f);
    if (ExitFromCar) {
        // Read once here: a later change of CanExitFromCar does not show or hide the button.
        bool canExit = Player && Player->CanExitFromCar;
        Extensions::SetActive(ExitFromCar.Get(), canExit);
        click(ExitFromCar.Get(), [](MobileUI& m) {
            if (m.Player) m.Player->ExitFromCar();
        });
    }
}

void MobileUI::BindKickButton() {
    flyInput.Reset(FlyInput::Instance());
    if (!KickDriverBtn) return;
    if (!flyInput) {
        Extensions::SetActive(KickDriverBtn.Get(), false);
        return;
    }
    engine::Ref<MobileUI> self(this);
    // The kick uses pointer down and up rather than a click, so FlyInput is told both when the
    // press begins and when it ends.
    _connections.emplace_back(KickDriverBtn->PointerDown.AddListener([self](const engine::PointerEventData&) {
        if (self && self->flyInput) self->flyInput->MarkKickPressed(true);
    }));
    _connections.emplace_back(KickDriverBtn->PointerUp.AddListener([self](const engine::PointerEventData&) {
        if (self && self->flyInput) self->flyInput->MarkKickPressed(false);
    }));
}

BaseControls* MobileUI::SelectedControl() const {
    if (SelectedIndex < 0 || SelectedIndex >= static_cast<int>(AllControls.size())) return nullptr;
    return AllControls[SelectedIndex].Get();
}

void MobileUI::SelectControl(int index) {
    // At most one scheme stays active; an index that fits none switches them all off and leaves
    // the label text as it was.
    for (int i = 0; i < static_cast<int>(AllControls.size()); ++i)
        if (AllControls[i]) AllControls[i]->Node()->SetActive(i == index);
    if (CurrentControlText && index >= 0 && index < static_cast<int>(AllControls.size()) && AllControls[index])
        CurrentControlText->Content = MissionUIRef::Localize(AllControls[index]->Node()->Name);
}

void MobileUI::SelectNextControlScheme() {
    int count = static_cast<int>(AllControls.size());
    if (count == 0) return;  // nothing to choose from
    // The upper bound passed is the last valid index: with three schemes and the last one
    // selected, the call is Repeat(3, 0, 2).
    SelectedIndex = Extensions::Repeat(SelectedIndex + 1, 0, count - 1);
    WriteInt(ControlsIndexKey, SelectedIndex);
    SelectControl(SelectedIndex);
}

void MobileUI::OnFrame() {
    if (!_active) {
        NoteTouches();
        if (!TouchInUse()) return;
        Activate();
    }
    PulseKick();
}

void MobileUI::PulseKick() {
    if (_wasPulseKickShowedEarlier) return;
    auto* rect = KickDriverBtn ? KickDriverBtn->Node()->GetComponent<engine::RectTransform>() : nullptr;
    bool kickPressed = flyInput && flyInput->KickPressed();
    if (engine::Time::RealtimeSinceStartup() <= _disablePulseKickTime && !kickPressed) {
        // A hidden or missing button skips the frame, but the deadline keeps running.
        if (!rect || !flyInput || !KickDriverBtn->Node()->ActiveInHierarchy()) return;
        // The direction turns only above 1.1 or below 0.9; in between pulseDown keeps its value.
        // From scale 1 at 0.25 a second, the button grows for about 0.4 s, then shrinks for about
        // 0.8 s. Unscaled time keeps this pace in slow motion.
        if (rect->Scale.x > 1.1f) pulseDown = true;
        if (rect->Scale.x < 0.9f) pulseDown = false;
        float step = 0.25f * engine::Time::UnscaledDeltaTime();
        rect->Scale += engine::Vec2(pulseDown ? -step : step);
        return;
    }
    // Reached by a press or by the timeout, whichever comes first. The stored 1 makes OnStart turn
    // the pulse off from then on, and the scale returns to 1 from wherever the pulse left it.
    _wasPulseKickShowedEarlier = true;
    WriteInt(PulseKey, 1);
    if (rect) rect->Scale = engine::Vec2(1);
}

}  // namespace game
