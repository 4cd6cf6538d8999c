#pragma once
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/frame/Singleton.h"
#include "game/main/GameServices.h"
#include "platform/AdService.h"

namespace game {

class AdBreak;

/// The game's one way to the ad service: starts it, keeps the bottom banner up, shows an
/// interstitial at most every 180 s of real time when asked, and freezes and silences the game
/// while a full-screen ad is up. Lives from the first menu to the end of the run.
class AdManager : public Singleton<AdManager>, public IAdManager {
public:
    static constexpr float InterstitialInterval = 180;  ///< s of real time between interstitials

    std::string appKey = "wreckpark-local";
    std::string iosKey;  ///< the other mobile platform's key; unused here
    float lastTimeInterstitial = 0;  ///< real s since start before which no interstitial shows
    std::function<void()> onEndInterstitial;
    bool noAds = false;
    float timeScaleOnShown = 1;
    float volumeOnShown = 1;
    /// The full-screen break and banner strip that show the ads (scene data).
    engine::Ref<AdBreak> Presenter;

    /// One rewarded-video showing: add to a node, bind the events, then Init. Success and
    /// Closed may come one after the other for one showing.
    class RewardedVideo : public engine::SceneScript {
    public:
        engine::GameEvent<> OnSuccess;
        engine::GameEvent<> OnFail;
        engine::GameEvent<> OnClosed;
        float timeScaleOnShown = 1;
        float volumeOnShown = 1;

        void Init();
        void OnDestroyed() override;
        bool WantsFrameCalls() const override { return false; }

    private:
        void Restore();
        bool _frozen = false;  // the game is stopped under this showing's ad
    };

    AdManager() { DontDestroy = true; }

    /// Shows an interstitial when one is loaded, the gap since the last one has passed and ads
    /// are on; true when it shows (onEnd runs when it closes). Otherwise onError runs at once.
    bool LoadInterstitial(std::function<void()> onEnd, std::function<void()> onError) override;
    /// Leaves the ad-free state: stored, and the banner and ads come back.
    void EnableAds() override;
    bool IsInterstitialReady() const override { return _service.IsInterstitialReady(); }

    platform::AdService& Service() { return _service; }
    const platform::AdService& Service() const { return _service; }

    void OnCreated() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;
    void OnPaused(bool paused) override { _service.SetPaused(paused); }

private:
    void InitializationCompleted();
    void ReadDeveloperFaults();
    void Freeze(float& timeScale, float& volume);
    void InterstitialOpened();
    void InterstitialClosed();

    platform::AdService _service;
    bool _duplicate = false;
};

/// Writes the "ads" part of the run report.
void AddAdsReport(nlohmann::json& report);

}  // namespace game
