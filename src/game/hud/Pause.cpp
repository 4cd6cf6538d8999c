#include "game/hud/Pause.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/data/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "game/economy/MissionUIRef.h"
#include "game/economy/QuestSystem.h"
#include "game/frame/AskScreen.h"
#include "game/frame/Extensions.h"
#include "game/frame/GameController.h"
#include "game/frame/LoadScene.h"
#include "game/hazards/RespawnManager.h"
#include "game/player/CarControllerInput.h"
#include "game/player/PlayerController.h"
#include "game/hud/MobileUI.h"
#include "game/hud/Popup.h"

namespace game {

void Pause::SingletonReady() { _group.Reset(Node()->GetComponent<engine::CanvasGroup>()); }

void Pause::OnStart() {
    Extensions::NextTick(this, [this] { CollectMinorGroups(); });
}

void Pause::OnDestroyed() {
    // A scene left while paused must not leave the next one frozen or silent.
    if (_isPaused) {
        engine::Time::SetTimeScale(_timeScaleBefore);
        engine::AudioListener::SetVolume(_volumeBefore);
    }
}

void Pause::CollectMinorGroups() {
    _minorGroups.clear();
    if (auto* player = PlayerController::Instance())
        for (auto* g : player->Node()->GetComponentsInChildren<engine::CanvasGroup>(false)) _minorGroups.emplace_back(g);
    if (auto* mobile = MobileUI::Instance())
        if (auto* g = mobile->Group()) _minorGroups.emplace_back(g);
    _popup.Reset(Popup::Instance());
    _popupGroup.Reset(_popup ? _popup->Group() : nullptr);
    // The popup has its own rule below; dimming it twice would fight over its alpha.
    std::erase_if(_minorGroups, [this](const engine::Ref<engine::CanvasGroup>& g) { return g.Get() == _popupGroup.Get(); });
}

void Pause::ShowPause(bool show) {
    if (show == _isPaused) return;
    _isPaused = show;
    if (show) {
        Extensions::SmoothAppear(_group.Get(), 3);
        _timeScaleBefore = engine::Time::TimeScale();
        _volumeBefore = engine::AudioListener::Volume();
        engine::Time::SetTimeScale(0);
        engine::AudioListener::SetVolume(0);
        UpdateQuests();
        _whatWasActiveOnPause.clear();
        BlockGameKeys(true);
    } else {
        Extensions::SmoothDisappear(_group.Get(), 3);
        engine::Time::SetTimeScale(_timeScaleBefore);
        engine::AudioListener::SetVolume(_volumeBefore);
        BlockGameKeys(false);
    }
    for (auto& g : _minorGroups) {
        if (!g) continue;
        if (show && g->Alpha > 0) {
            Extensions::SmoothDisappear(g.Get(), 2);
            _whatWasActiveOnPause.push_back(g);
        } else if (!show && std::find(_whatWasActiveOnPause.begin(), _whatWasActiveOnPause.end(), g) !=
                                _whatWasActiveOnPause.end()) {
            Extensions::SmoothAppear(g.Get(), 2);
        }
    }
    // The popup keeps counting its display time on real time; it only steps aside while paused
    // and comes back if it is still due on screen.
    if (_popup && _popupGroup) {
        if (show) {
            _popupWasShown = _popupGroup->Alpha > 0;
            if (_popupWasShown) Extensions::SmoothDisappear(_popupGroup.Get(), 2);
        } else if (_popupWasShown && _popup->Showing()) {
            Extensions::SmoothAppear(_popupGroup.Get(), 2);
        }
    }
}

// R, F3, N and the other game keys would respawn, restart or change the car under the pause screen
// (and the respawn would set the time scale back to 1).
void Pause::BlockGameKeys(bool block) {
    if (!block) {
        for (auto& s : _blockedScripts)
            if (s) s->SetEnabled(true);
        _blockedScripts.clear();
        return;
    }
    std::vector<engine::SceneScript*> scripts;
    if (auto* player = PlayerController::Instance())
        for (auto* input : player->Node()->GetComponentsInChildren<CarControllerInput>(true)) scripts.push_back(input);
    if (auto* respawn = RespawnManager::Instance()) scripts.push_back(respawn);
    for (auto* s : scripts)
        if (s->Enabled()) {
            s->SetEnabled(false);
            _blockedScripts.emplace_back(s);
        }
}

void Pause::ShowSettings() {
    _isSettingsOpened = !_isSettingsOpened;
    // Each group's fade replaces the one running on it, so a quick double press cannot leave both shown.
    if (_isSettingsOpened) {
        Extensions::SmoothDisappear(_missionsGroup.Get(), 2);
        Extensions::SmoothAppear(_settingsGroup.Get(), 3);
        Extensions::SmoothDisappear(_pauseGroup.Get(), 3);
    } else {
        Extensions::SmoothAppear(_missionsGroup.Get(), 2);
        Extensions::SmoothDisappear(_settingsGroup.Get(), 3);
        Extensions::SmoothAppear(_pauseGroup.Get(), 3);
    }
}

void Pause::RestartScene() {
    if (LoadScene::LoadLock()) return;
    ShowPause(false);
    engine::Time::SetTimeScale(1);
    if (LoadScene* loader = LoadScene::Instance()) loader->Load("current");
    else if (GameController* gc = GameController::Instance()) gc->RestartScene();
}

void Pause::ExitToMenu() {
    if (LoadScene::LoadLock()) return;
    LoadScene* loader = LoadScene::Instance();
    if (!loader) return;
    // The dialog lives in the boot scene; a scene started on its own has none, so it leaves at once.
    if (AskScreen::Instance()) loader->LoadWithAsk(MenuScene);
    else {
        ShowPause(false);
        engine::Time::SetTimeScale(1);
        loader->Load(MenuScene);
    }
}

bool Pause::KeyToggleAllowed() const {
    if (LoadScene::LoadLock()) return false;  // the scene is on its way out
    // The question over the pause screen answers first.
    if (AskScreen* ask = AskScreen::Instance())
        if (ask->group && ask->group->Alpha > 0) return false;
    return true;
}

void Pause::OnFrame() {
    bool startDown = engine::Input::GetPadButton(engine::PadButton::Start);
    bool startPressed = startDown && !_startWasDown;
    _startWasDown = startDown;
    if (!engine::Input::GetKeyDown(engine::Key::Escape) && !startPressed) return;
    if (!KeyToggleAllowed()) return;
    ShowPause(!_isPaused);
}

}  // namespace game

namespace game {

size_t Pause::QuestRowCount() const { return _missionsLayout ? _missionsLayout->ChildCount() : 0; }

void Pause::UpdateQuests() {
    QuestSystem* qs = QuestSystem::Instance();
    QuestPack* pack = qs ? qs->CurrentPack() : nullptr;
    size_t count = pack ? pack->Quests.size() : 0;
    if (NoQuestsNode) NoQuestsNode->SetActive(count == 0);
    if (!pack || !_missionsLayout) return;
    for (size_t i = 0; i < count; ++i) {
        engine::SceneNode* row = _missionsLayout->GetChild(i);
        if (!row) {
            bool dollars = pack->Quests[i].Reward.Currency == Economics::Currency::Dollars;
            const auto& tpl = dollars ? _missionDollarTemplate : _missionRPTemplate;
            if (!tpl) {
                engine::Log::Error("Pause: no quest row template");
                return;
            }
            row = engine::Instantiate(*tpl, _missionsLayout.Get(), engine::Vec3(0), engine::Quat(1, 0, 0, 0));
            if (!row) return;
            row->Name = "Quest Row " + std::to_string(i);
        }
        // The row shows and collects the quest at this index; it pays a reward only once.
        if (auto* ref = row->GetComponent<MissionUIRef>()) ref->Bind(i);
        else engine::Log::Error("Pause: quest row \"" + row->Name + "\" has no MissionUIRef");
    }
}

}  // namespace game
