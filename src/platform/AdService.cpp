/*
 * Simulates an ad network with timers. Each format has a slot that goes from empty to loading to
 * ready, and a show empties it again. Load results and failed shows are reported through deferred
 * calls, while the one full-screen ad lives in _show, which TickShow opens, counts down and hands
 * to Finish. The show, close and complete calls just record what is wanted, so nothing moves until
 * Tick is called.
 */
#include "platform/AdService.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace platform {
using engine::Log;

namespace {
constexpr std::pair<AdFault, const char*> FaultNames[] = {
    {AdFault::None, "None"},
    {AdFault::NeverReady, "NeverReady"},
    {AdFault::ShowFails, "ShowFails"},
    {AdFault::ClosedEarly, "ClosedEarly"},
};
}  // namespace

std::optional<AdFault> AdFaultFromName(std::string_view name) {
    for (auto& [fault, n] : FaultNames)
        if (name == n) return fault;
    return std::nullopt;
}

const char* AdFaultName(AdFault fault) {
    for (auto& [f, n] : FaultNames)
        if (f == fault) return n;
    return "None";
}

bool AdService::Initialize(std::string_view appKey, AdUnits units) {
    if (appKey.empty()) {
        Log::Error("AdService: no app key; ads stay off");
        return false;
    }
    _units = std::move(units);
    _initialized = true;
    Log::Info("AdService: started the local stand-in");
    return true;
}

AdService::SlotState& AdService::Slot(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return _interstitial;
        case AdFormat::Rewarded: return _rewarded;
        default: return _banner;
    }
}

const std::string& AdService::Unit(AdFormat format) const {
    switch (format) {
        case AdFormat::Interstitial: return _units.Interstitial;
        case AdFormat::Rewarded: return _units.Rewarded;
        default: return _units.Banner;
    }
}

void AdService::Request(AdFormat format) {
    SlotState& slot = Slot(format);
    if (slot != SlotState::Empty) return;
    slot = SlotState::Loading;
    _calls.Post(
        [this, format] {
            SlotState& s = Slot(format);
            if (s != SlotState::Loading) return;
            std::string error;
            // These are tested when the load is due, not when it was requested, so a fault set or
            // an Initialize made in between still counts.
            if (!_initialized) error = "the ad service is not initialized";
            else if (Unit(format).empty()) error = "no ad unit for this format";
            else if (_fault == AdFault::NeverReady) error = "no fill";
            // A failed load goes back to Empty, or Request would refuse to try again. The slot is
            // settled before _onLoad so the handler can request or show at once.
            s = error.empty() ? SlotState::Ready : SlotState::Empty;
            if (_onLoad) _onLoad(format, error.empty(), error);
        },
        _timing.LoadSeconds);
}

void AdService::RequestInterstitial() { Request(AdFormat::Interstitial); }
void AdService::RequestRewarded() { Request(AdFormat::Rewarded); }
void AdService::RequestBanner() { Request(AdFormat::Banner); }

bool AdService::ShowInterstitial(InterstitialCallbacks callbacks) {
    if (_show.Active || _interstitial != SlotState::Ready) return false;
    // The ad is spent before the fault is looked at: a show that fails to play still returns true
    // and needs a new request.
    _interstitial = SlotState::Empty;
    if (_fault == AdFault::ShowFails) {
        if (callbacks.ShowFailed) _calls.Post([failed = std::move(callbacks.ShowFailed)] { failed("the ad failed to play"); });
        return true;
    }
    _show = Showing{};
    _show.Active = true;
    _show.Format = AdFormat::Interstitial;
    _show.Remaining = _timing.InterstitialSeconds;
    _show.Interstitial = std::move(callbacks);
    return true;
}

void AdService::ShowRewarded(RewardedCallbacks callbacks) {
    std::string error;
    // The first two refusals leave the rewarded slot as it is; a failed play uses the ad up.
    if (_show.Active) error = "another ad is showing";
    else if (_rewarded != SlotState::Ready) error = "no rewarded ad is loaded";
    else if (_fault == AdFault::ShowFails) {
        _rewarded = SlotState::Empty;
        error = "the ad failed to play";
    }
    if (!error.empty()) {
        if (callbacks.ShowFailed) _calls.Post([failed = std::move(callbacks.ShowFailed), error] { failed(error); });
        return;
    }
    _rewarded = SlotState::Empty;
    _show = Showing{};
    _show.Active = true;
    _show.Format = AdFormat::Rewarded;
    _show.Remaining = _timing.RewardedSeconds;
    _show.Rewarded = std::move(callbacks);
}

float AdService::RemainingSeconds() const { return _show.Active ? std::max(0.0f, _show.Remaining) : 0.0f; }

void AdService::Complete() {
    if (_show.Active) _show.Remaining = 0;
}

void AdService::Close() {
    // The first close wins, and it is judged at the moment of the call: with 0.1 s left it is
    // Closed, even if the next Tick would have covered that time.
    if (!_show.Active || _show.Ending != End::None) return;
    _show.Ending = CanClose() ? End::Completed : End::Closed;
}

void AdService::Tick(float realDt) {
    // Loads go first, so an ad shown from a load callback opens in this same Tick and a banner
    // that just loaded can appear in it.
    _calls.Tick(realDt);
    TickShow(realDt);
    bool visible = _bannerWanted && _banner == SlotState::Ready;
    if (visible != _bannerShown) {
        _bannerShown = visible;
        if (_presenter) _presenter->SetBannerVisible(visible);
    }
}

void AdService::TickShow(float realDt) {
    if (!_show.Active) return;
    if (!_show.Opened) {
        // The countdown starts once the panel is up, not when Show was called.
        _show.Opened = true;
        ++_shownCount;
        if (_show.Format == AdFormat::Interstitial) ++_interstitialCount;
        if (_presenter) _presenter->ShowFullScreen(_show.Format, _show.Remaining);
        auto& opened = _show.Format == AdFormat::Rewarded ? _show.Rewarded.Opened : _show.Interstitial.Opened;
        if (opened) opened();
    } else if (_show.Ending == End::None) {
        float dt = _paused ? 0.0f : std::max(0.0f, realDt);
        _show.ShownFor += dt;
        // Taken before the subtraction, so ClosedEarly still wins when one long step runs the
        // countdown out: 20 s on a 15 s ad ends as Closed, without a reward.
        bool counting = _show.Remaining > 0;
        if (counting) _show.Remaining = std::max(0.0f, _show.Remaining - dt);
        // The auto-close wait is measured from the full duration: with 5 s and 20 s the ad ends
        // once ShownFor reaches 25, even if Complete cut the countdown short.
        float duration = _show.Format == AdFormat::Rewarded ? _timing.RewardedSeconds : _timing.InterstitialSeconds;
        if (_fault == AdFault::ClosedEarly && counting && _show.ShownFor >= _timing.ClosedEarlySeconds)
            _show.Ending = End::Closed;
        else if (_show.Remaining <= 0 && _timing.AutoCloseSeconds >= 0 &&
                 _show.ShownFor - duration >= _timing.AutoCloseSeconds)
            _show.Ending = End::Completed;
    }
    if (_show.Active && _show.Ending != End::None) Finish();
}

void AdService::Finish() {
    // Clear the state before calling out: a Closed handler may well request or show the next ad.
    Showing done = std::move(_show);
    // Moving does not clear plain members such as Active, so without this reset the next show
    // would be refused.
    _show = Showing{};
    if (_presenter) _presenter->HideFullScreen(done.Format);
    if (done.Format == AdFormat::Rewarded) {
        if (done.Ending == End::Completed) {
            ++_rewardedCount;
            if (done.Rewarded.Granted) done.Rewarded.Granted();
        }
        if (done.Rewarded.Closed) done.Rewarded.Closed();
    } else if (done.Interstitial.Closed) {
        done.Interstitial.Closed();
    }
}

}  // namespace platform
