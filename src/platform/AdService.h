#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DeferredCalls.h"

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner };

/// Ad unit ids per format; a format without one never loads.
struct AdUnits {
    std::string Interstitial;
    std::string Rewarded;
    std::string Banner;
};

/// How long the stand-in takes, in real seconds.
struct AdTiming {
    float LoadSeconds = 1.0f;          ///< s from request to loaded (or failed)
    float InterstitialSeconds = 5.0f;  ///< s an interstitial runs before it closes by itself
    float RewardedSeconds = 15.0f;     ///< s a rewarded ad must run to grant its reward
};

/// Draws the stand-in ads: the game shows a full-screen panel with a countdown and a banner strip.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    /// Open the full-screen panel; it counts down durationSeconds (s).
    virtual void ShowFullScreen(AdFormat format, float durationSeconds) = 0;
    virtual void HideFullScreen(AdFormat format) = 0;
    virtual void SetBannerVisible(bool visible) = 0;
};

struct InterstitialCallbacks {
    std::function<void()> Opened;
    std::function<void()> Closed;
};

struct RewardedCallbacks {
    std::function<void()> Opened;
    std::function<void()> Closed;
    std::function<void()> Granted;  ///< the ad ran to its end: give the reward (comes before Closed)
    std::function<void(const std::string& error)> ShowFailed;
};

/// A local stand-in for an ad network with the same flow and timing: request, wait for the load,
/// show, get callbacks. All callbacks and presenter calls happen inside Tick, on the ticking thread.
class AdService {
public:
    /// A load finished: `loaded` false with `error` when it failed.
    using LoadCallback = std::function<void(AdFormat format, bool loaded, const std::string& error)>;

    /// Starts the service; false (logged) without an app key. Loads before this fail.
    bool Initialize(std::string_view appKey, AdUnits units);
    bool IsInitialized() const { return _initialized; }
    /// The player's answer to the consent form (personalised ads or not).
    void SetConsent(bool personalized) { _consent = personalized; }
    std::optional<bool> Consent() const { return _consent; }

    /// Non-owning; null keeps the service headless.
    void SetPresenter(AdPresenter* presenter) { _presenter = presenter; }
    void SetTiming(const AdTiming& timing) { _timing = timing; }
    /// Loads that finish while this is on fail (tests, or playing offline).
    void SetFailLoads(bool fail) { _failLoads = fail; }
    void SetLoadCallback(LoadCallback callback) { _onLoad = std::move(callback); }

    /// Starts loading an interstitial unless one is loading or ready.
    void RequestInterstitial();
    bool IsInterstitialReady() const { return _interstitial == SlotState::Ready; }
    /// Shows the loaded interstitial (consuming it); false if none is ready or an ad is up.
    bool ShowInterstitial(InterstitialCallbacks callbacks = {});

    /// Starts loading a rewarded ad unless one is loading or ready.
    void RequestRewarded();
    bool IsRewardedAvailable() const { return _rewarded == SlotState::Ready; }
    /// Shows the loaded rewarded ad (consuming it); if it cannot, ShowFailed arrives on the next Tick.
    void ShowRewarded(RewardedCallbacks callbacks);

    void RequestBanner();
    /// The banner shows once it is loaded and stays until HideBanner.
    void DisplayBanner() { _bannerWanted = true; }
    void HideBanner() { _bannerWanted = false; }
    bool IsBannerVisible() const { return _bannerShown; }

    /// True while a full-screen ad is up (from Show until its Closed callback).
    bool IsShowing() const { return _show.Active; }
    /// Countdown left on the full-screen ad, s (0 when none).
    float RemainingSeconds() const;
    /// The full-screen ad runs to its end now (rewarded: grants). Takes effect on the next Tick.
    void Complete();
    /// The player closes the full-screen ad early (rewarded: no reward). Takes effect on the next Tick.
    void Close();

    /// Advances loads and the countdown by real (unscaled) seconds and delivers callbacks.
    void Tick(float realDt);

private:
    enum class SlotState { Empty, Loading, Ready };
    enum class End { None, Completed, Closed };
    struct Showing {
        bool Active = false;
        bool Opened = false;
        AdFormat Format = AdFormat::Interstitial;
        float Remaining = 0;
        End Ending = End::None;
        InterstitialCallbacks Interstitial;
        RewardedCallbacks Rewarded;
    };

    void Request(AdFormat format);
    SlotState& Slot(AdFormat format);
    const std::string& Unit(AdFormat format) const;
    void TickShow(float realDt);
    void Finish();

    bool _initialized = false;
    std::optional<bool> _consent;
    AdUnits _units;
    AdTiming _timing;
    AdPresenter* _presenter = nullptr;
    bool _failLoads = false;
    LoadCallback _onLoad;
    SlotState _interstitial = SlotState::Empty;
    SlotState _rewarded = SlotState::Empty;
    SlotState _banner = SlotState::Empty;
    bool _bannerWanted = false;
    bool _bannerShown = false;
    Showing _show;
    DeferredCalls _calls;
};

}  // namespace platform
