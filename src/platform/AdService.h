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
    float LoadSeconds = 2.0f;          ///< s from request to loaded (or failed)
    float InterstitialSeconds = 5.0f;  ///< s of countdown before an interstitial may be closed
    float RewardedSeconds = 15.0f;     ///< s a rewarded ad must run to earn its reward
    /// s an ad stays up after its countdown when nobody presses close (< 0: until closed), so a
    /// player who walked away does not come back to a game frozen for good.
    float AutoCloseSeconds = 20.0f;
    float ClosedEarlySeconds = 1.0f;   ///< s into the countdown at which AdFault::ClosedEarly closes it
};

/// Failures the stand-in can be told to produce, so every path of its callers can be played.
enum class AdFault {
    None,
    NeverReady,   ///< every load fails ("no fill"): nothing is ever ready
    ShowFails,    ///< loads succeed, every show fails
    ClosedEarly,  ///< every full-screen ad is closed before its countdown ends (no reward)
};
/// "None", "NeverReady", "ShowFails", "ClosedEarly"; nullopt for anything else.
std::optional<AdFault> AdFaultFromName(std::string_view name);
const char* AdFaultName(AdFault fault);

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
    std::function<void(const std::string& error)> ShowFailed;
};

struct RewardedCallbacks {
    std::function<void()> Opened;
    std::function<void()> Closed;
    std::function<void()> Granted;  ///< the ad ran to its end and was closed: give the reward (just before Closed)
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
    void SetFault(AdFault fault) { _fault = fault; }
    AdFault Fault() const { return _fault; }
    void SetLoadCallback(LoadCallback callback) { _onLoad = std::move(callback); }

    /// Starts loading an interstitial unless one is loading or ready.
    void RequestInterstitial();
    bool IsInterstitialReady() const { return _interstitial == SlotState::Ready; }
    /// Shows the loaded interstitial (consuming it); false if none is ready or an ad is up. A show
    /// that fails after that reports ShowFailed on the next Tick.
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
    /// The format of the ad up now (meaningful while IsShowing).
    AdFormat ShowingFormat() const { return _show.Format; }
    /// Countdown left on the full-screen ad, s (0 when none).
    float RemainingSeconds() const;
    /// The countdown is over: the ad may be closed and a rewarded ad has earned its reward.
    bool CanClose() const { return _show.Active && _show.Opened && _show.Remaining <= 0; }
    /// The countdown ends now (tests, tools); the ad stays up until closed.
    void Complete();
    /// The player closes the full-screen ad: after the countdown it ends normally (rewarded:
    /// grants), before it the ad is closed early (no reward). Takes effect on the next Tick.
    void Close();

    // Counts of this run, for reports.
    int ShownCount() const { return _shownCount; }            ///< full-screen ads that opened
    int InterstitialCount() const { return _interstitialCount; }  ///< interstitials that opened
    int RewardedCount() const { return _rewardedCount; }      ///< rewarded ads that granted

    /// The application is paused (in the background): the countdown waits.
    void SetPaused(bool paused) { _paused = paused; }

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
        float ShownFor = 0;   // s since it opened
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
    AdFault _fault = AdFault::None;
    bool _paused = false;
    int _shownCount = 0, _interstitialCount = 0, _rewardedCount = 0;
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
