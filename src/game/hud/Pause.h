#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/frame/Singleton.h"

namespace engine {
class CanvasGroup;
class SceneNode;
}  // namespace engine

namespace game {

class Popup;

/// The pause screen of a driving scene: stops game time, mutes the sound, dims the driving HUD and
/// lists the day's quests; Escape or the pad's Start opens and closes it.
class Pause : public Singleton<Pause> {
public:
    engine::Ref<engine::CanvasGroup> _settingsGroup;
    engine::Ref<engine::CanvasGroup> _pauseGroup;
    engine::Ref<engine::CanvasGroup> _missionsGroup;
    engine::Ref<engine::SceneNode> _missionsLayout;
    /// Row templates (assets) for quests that pay Dollars and quests that pay RP.
    std::shared_ptr<engine::SceneNode> _missionDollarTemplate;
    std::shared_ptr<engine::SceneNode> _missionRPTemplate;
    /// Shown while there is no quest to list (no pack for today, or no quest system).
    engine::Ref<engine::SceneNode> NoQuestsNode;
    /// The scene the Menu button leaves for.
    std::string MenuScene = "Menu";

    void ShowPause(bool show);
    void ShowSettings();
    void UpdateQuests();
    /// The Restart button: the scene again, through the scene loader.
    void RestartScene();
    /// The Menu button: asks first, then leaves through the scene loader.
    void ExitToMenu();

    bool IsPaused() const { return _isPaused; }
    bool IsSettingsOpened() const { return _isSettingsOpened; }
    /// The quest rows under the list (reused across pauses).
    size_t QuestRowCount() const;
    engine::CanvasGroup* Group() const { return _group.Get(); }
    const std::vector<engine::Ref<engine::CanvasGroup>>& MinorGroups() const { return _minorGroups; }

    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;

protected:
    void SingletonReady() override;

private:
    void CollectMinorGroups();
    bool KeyToggleAllowed() const;
    void BlockGameKeys(bool block);

    engine::Ref<engine::CanvasGroup> _group;
    std::vector<engine::Ref<engine::CanvasGroup>> _minorGroups;
    std::vector<engine::Ref<engine::CanvasGroup>> _whatWasActiveOnPause;
    // Scripts that read game keys (respawn, car commands), off while paused.
    std::vector<engine::Ref<engine::SceneScript>> _blockedScripts;
    engine::Ref<Popup> _popup;
    engine::Ref<engine::CanvasGroup> _popupGroup;
    bool _popupWasShown = false;
    bool _isSettingsOpened = false;
    bool _isPaused = false;
    // What the pause replaced, so a pause in the kick's slow motion resumes into it.
    float _timeScaleBefore = 1;
    float _volumeBefore = 1;
    bool _startWasDown = false;
};

}  // namespace game
