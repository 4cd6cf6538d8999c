#include "game/menu/AdManager.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "game/economy/Promocode.h"
#include "game/menu/AdBreak.h"
#include "game/menu/Analytics.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
platform::PrefsStore* Store() { return platform::PrefsStore::Instance(); }
}  // namespace

void AdManager::OnCreated() {
    // The menu is loaded again on every return to it; the first ad layer stays, and a newcomer
    // takes its whole node (break card, banner) with it.
    if (Instance() && Instance() != this) {
        _duplicate = true;
        engine::SceneNode::Destroy(Node());
        return;
    }
    Singleton<AdManager>::OnCreated();
    GameServices::Get().AdManager = this;
}

void AdManager::OnDestroyed() {
    if (_duplicate) return;
    if (GameServices::Get().AdManager == this) GameServices::Get().AdManager = nullptr;
    // An ad cut off by shutdown or a test's teardown must not leave the game frozen.
    if (_service.IsShowing() && _service.ShowingFormat() == platform::AdFormat::Interstitial) {
        engine::Time::SetTimeScale(timeScaleOnShown);
        engine::AudioListener::SetVolume(volumeOnShown);
    }
}

void AdManager::OnStart() {
    if (_duplicate) return;
    noAds = Store() && Store()->GetBool("NoAds", false);
    if (Presenter) _service.SetPresenter(Presenter.Get());
    ReadDeveloperFaults();
    if (_service.Initialize(appKey, {"interstitial", "rewarded", "banner"})) InitializationCompleted();
}

// The developer data file (--dev-codes) may put the service into a fault mode:
// {"ads": {"fault": "NeverReady" | "ShowFails" | "ClosedEarly"}}.
void AdManager::ReadDeveloperFaults() {
    const std::string& path = Promocode::DeveloperCodesFile;
    if (path.empty()) return;
    // Promocode reads the same file and logs why it is unusable.
    auto file = engine::ReadWholeFile(path, engine::limits::AssetJsonBytes);
    if (!file.Ok() || engine::JsonNestingDepth(file.Data) > engine::limits::JsonDepth) return;
    auto root = nlohmann::json::parse(file.Data, nullptr, false);
    if (!root.is_object() || !root.contains("ads")) return;
    const auto& ads = root["ads"];
    auto fault = ads.is_object() && ads.contains("fault") && ads["fault"].is_string()
                     ? platform::AdFaultFromName(ads["fault"].get<std::string>())
                     : std::nullopt;
    if (!fault) {
        engine::Log::Error("AdManager: " + path + ": \"ads\" needs a \"fault\" of None, NeverReady, ShowFails or ClosedEarly");
        return;
    }
    _service.SetFault(*fault);
    engine::Log::Info(std::string("AdManager: developer ad fault ") + platform::AdFaultName(*fault));
}

void AdManager::InitializationCompleted() {
    _service.RequestRewarded();
    if (noAds) return;
    _service.RequestInterstitial();
    _service.RequestBanner();
    _service.DisplayBanner();
    if (Store() && Store()->GetBool("IsFirstTime", true)) Store()->SetBool("IsFirstTime", false);
}

void AdManager::OnFrame() {
    if (_duplicate) return;
    // Ads run on real time: they count down while the game stands still under them.
    _service.Tick(engine::Time::UnscaledDeltaTime());
}

bool AdManager::LoadInterstitial(std::function<void()> onEnd, std::function<void()> onError) {
    double now = engine::Time::RealtimeSinceStartup();
    if (static_cast<double>(lastTimeInterstitial) <= now && !noAds) {
        bool wasReady = _service.IsInterstitialReady();
        if (!wasReady) _service.RequestInterstitial();
        if (wasReady) {
            engine::Ref<AdManager> self(this);
            platform::InterstitialCallbacks callbacks;
            callbacks.Opened = [self] {
                if (self && self->Enabled()) self->InterstitialOpened();
            };
            callbacks.Closed = [self] {
                if (self && self->Enabled()) self->InterstitialClosed();
            };
            // A show that fails still ends the caller's wait (a respawn's loading screen comes down).
            callbacks.ShowFailed = [self](const std::string& error) {
                engine::Log::Warning("AdManager: interstitial failed: " + error);
                if (!self) return;
                auto end = std::move(self->onEndInterstitial);
                self->onEndInterstitial = nullptr;
                if (end) end();
            };
            if (_service.ShowInterstitial(std::move(callbacks))) {
                onEndInterstitial = std::move(onEnd);
                lastTimeInterstitial = static_cast<float>(now) + InterstitialInterval;
                return true;
            }
        }
    }
    if (onError) onError();
    return false;
}

void AdManager::Freeze(float& timeScale, float& volume) {
    timeScale = engine::Time::TimeScale();
    volume = engine::AudioListener::Volume();
    engine::Time::SetTimeScale(0);
    engine::AudioListener::SetVolume(0);
}

void AdManager::InterstitialOpened() { Freeze(timeScaleOnShown, volumeOnShown); }

void AdManager::InterstitialClosed() {
    LogAnalytics("ads_player_watch_interstitial");
    auto end = std::move(onEndInterstitial);
    onEndInterstitial = nullptr;
    if (end) end();
    engine::Time::SetTimeScale(timeScaleOnShown);
    engine::AudioListener::SetVolume(volumeOnShown);
}

void AdManager::EnableAds() {
    if (Store()) Store()->SetBool("NoAds", false);
    noAds = false;
    _service.RequestRewarded();
    _service.RequestInterstitial();
    _service.RequestBanner();
    _service.DisplayBanner();
}

// --- RewardedVideo ---

void AdManager::RewardedVideo::Init() {
    AdManager* manager = AdManager::Instance();
    if (!manager) {
        engine::Log::Error("RewardedVideo: no AdManager");
        OnFail.Invoke();
        return;
    }
    platform::AdService& service = manager->Service();
    if (!service.IsRewardedAvailable()) {
        service.RequestRewarded();
        OnFail.Invoke();
        return;
    }
    // Callbacks of a destroyed showing go nowhere: that is its unsubscribing.
    engine::Ref<RewardedVideo> self(this);
    platform::RewardedCallbacks callbacks;
    callbacks.Opened = [self] {
        if (!self) return;
        if (AdManager* m = AdManager::Instance()) m->Freeze(self->timeScaleOnShown, self->volumeOnShown);
        self->_frozen = true;
    };
    callbacks.Granted = [self] {
        if (!self) return;
        RewardedVideo* video = self.Get();
        video->OnSuccess.Invoke();
        video->Restore();
    };
    callbacks.Closed = [self] {
        // The next claim should find a video ready, as a real service's would.
        if (AdManager* m = AdManager::Instance()) m->Service().RequestRewarded();
        if (!self) return;
        RewardedVideo* video = self.Get();
        video->OnClosed.Invoke();
        video->Restore();
    };
    callbacks.ShowFailed = [self](const std::string& error) {
        engine::Log::Warning("RewardedVideo: " + error);
        if (AdManager* m = AdManager::Instance()) m->Service().RequestRewarded();
        if (!self) return;
        RewardedVideo* video = self.Get();
        video->OnFail.Invoke();
        video->Restore();
    };
    service.ShowRewarded(std::move(callbacks));
}

// Only what this showing stopped is given back: a show that never opened must not overwrite
// the time scale (the kick's slow motion, the pause) with a default.
void AdManager::RewardedVideo::Restore() {
    if (!_frozen) return;
    _frozen = false;
    engine::Time::SetTimeScale(timeScaleOnShown);
    engine::AudioListener::SetVolume(volumeOnShown);
}

void AdManager::RewardedVideo::OnDestroyed() { Restore(); }

void AddAdsReport(nlohmann::json& report) {
    nlohmann::json ads = {{"shown", 0}, {"rewarded", 0}, {"interstitials", 0}, {"active", false}};
    if (AdManager* m = AdManager::Instance()) {
        const platform::AdService& s = m->Service();
        ads["shown"] = s.ShownCount();
        ads["rewarded"] = s.RewardedCount();
        ads["interstitials"] = s.InterstitialCount();
        ads["active"] = true;
        ads["showing"] = s.IsShowing();
        ads["remaining"] = s.RemainingSeconds();
        ads["banner"] = s.IsBannerVisible();
        ads["noAds"] = m->noAds;
        ads["fault"] = platform::AdFaultName(s.Fault());
    }
    report["ads"] = std::move(ads);
}

}  // namespace game
