#pragma once
#include <string>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/frame/Singleton.h"
#include "platform/ConsentService.h"

namespace engine {
class CanvasGroup;
}

namespace game {

/// The privacy dialog: shown over the menu until the player accepts it, then never again.
/// Accepting also lets the play statistics be written.
class PrivacyPolicyAsk : public Singleton<PrivacyPolicyAsk> {
public:
    static constexpr const char* AcceptKey = "PrivacyPolicy_Accept";

    engine::GameEvent<> OnPolicyClosed;
    engine::Ref<engine::CanvasGroup> group;  ///< the panel; its own node's when not set
    std::string PolicyUrl;                   ///< the policy page (scene data)

    /// True while the panel blocks input.
    bool Active() const;
    void OpenPolicy();
    void Accept();

    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }
};

/// The ad-consent form of the consent service (a dialog of the game's own): asked once, the
/// answer goes to the ad service at every start.
class GDPRForm : public engine::SceneScript {
public:
    engine::Ref<engine::CanvasGroup> group;  ///< the dialog
    /// Starts at the first frame unless scene data starts it (after the privacy dialog).
    bool StartOnFirstFrame = false;

    void StartFlow();
    /// The dialog's two buttons.
    void AnswerYes() { _service.Complete(true); }
    void AnswerNo() { _service.Complete(false); }

    platform::ConsentService& Service() { return _service; }
    bool FormShowing() const { return _service.IsFormShowing(); }

    void OnCreated() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Loaded(const std::string& error);
    void Dismissed(const std::string& error);
    void ShowDialog(bool show);
    void PassConsent();

    platform::ConsentService _service;
    bool _started = false;
};

/// Play-time marks of a free-ride map: its start and 1, 3, 5, 10, 15 and 20 minutes of game time.
class PlaytimeAnalytics : public engine::SceneScript {
public:
    std::string _currentScene;
    float _totalGameplay = 0;
    bool _1min = false, _3min = false, _5min = false, _10min = false, _15min = false, _20min = false;

    /// The event of a milestone (60, 180, ... s) in a scene; empty where none is sent.
    static std::string MilestoneEvent(const std::string& scene, int seconds);

    void OnStart() override;
    void OnFrame() override;
};

/// A label that hides itself on one platform.
class HidePlatformText : public engine::SceneScript {
public:
    enum class Platform { Android = 0, iOS = 1, WebGL = 2, Desktop = 3 };
    Platform platform = Platform::Android;
    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }
};

/// Opens web links from buttons (http and https only, through the platform's browser).
class OpenURL : public engine::SceneScript {
public:
    void OpenLink(std::string url);
    bool WantsFrameCalls() const override { return false; }
};

/// The play statistics are written only once the privacy dialog was accepted.
void ApplyAnalyticsConsent();

}  // namespace game
