/*
 * Drives the ad service with a clock moved by hand: requests, shows and closes take effect or
 * report back when Tick is called, not at once. The fixture is itself the presenter, so panel
 * calls and callbacks land in one list and their order can be compared. An ad is requested, loads
 * after a delay, is shown, counts down and is closed, and a further Tick delivers the closing
 * callbacks. Faults set on the service make one of these steps go wrong, so the failure paths can
 * be tested the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AdService.h"

using namespace platform;

namespace {

// Records presenter calls and callbacks in one ordered list.
class AdServiceTest : public ::testing::Test, public AdPresenter {
protected:
    void SetUp() override {
        // The first four values are the load delay, the interstitial and rewarded countdowns, and
        // the wait after a countdown before an ad closes itself.
        _ads.SetTiming({1.0f, 5.0f, 15.0f, 20.0f, 1.0f});
        _ads.SetPresenter(this);
        _ads.SetLoadCallback([this](AdFormat f, bool ok, const std::string& error) {
            _events.push_back(std::string(Name(f)) + (ok ? " loaded" : " failed: " + error));
        });
        ASSERT_TRUE(_ads.Initialize("app-key", {"inter-unit", "rewarded-unit", "banner-unit"}));
    }

    void ShowFullScreen(AdFormat f, float s) override {
        // Seconds are cut to a whole number to keep the expected text simple.
        _events.push_back(std::string("panel ") + Name(f) + " " + std::to_string(static_cast<int>(s)));
    }
    void HideFullScreen(AdFormat f) override { _events.push_back(std::string("panel hidden ") + Name(f)); }
    void SetBannerVisible(bool v) override { _events.push_back(v ? "banner on" : "banner off"); }

    static const char* Name(AdFormat f) {
        return f == AdFormat::Interstitial ? "interstitial" : f == AdFormat::Rewarded ? "rewarded" : "banner";
    }
    auto Record(const char* what) {
        // The lambda keeps the bare pointer, so the text must outlive it; the string literals
        // passed here do.
        return [this, what] { _events.push_back(what); };
    }
    RewardedCallbacks Rewarded() {
        RewardedCallbacks c;
        c.Opened = Record("opened");
        c.Closed = Record("closed");
        c.Granted = Record("granted");
        c.ShowFailed = [this](const std::string& e) { _events.push_back("show failed: " + e); };
        return c;
    }
    void LoadRewarded() {
        _ads.RequestRewarded();
        _ads.Tick(1.0f);
        ASSERT_TRUE(_ads.IsRewardedAvailable());
        // Drops the load message, so each round compares only what showing the ad produces.
        _events.clear();
    }

    AdService _ads;
    std::vector<std::string> _events;
};

using Events = std::vector<std::string>;

TEST_F(AdServiceTest, InterstitialLoadsShowsCountsDownAndClosesWhenPressed) {
    _ads.RequestInterstitial();
    // Two ticks of 0.5 s add up to the load delay of 1 s; after the first the ad is still not
    // ready.
    _ads.Tick(0.5f);
    EXPECT_FALSE(_ads.IsInterstitialReady());
    _ads.Tick(0.5f);
    EXPECT_TRUE(_ads.IsInterstitialReady());

    ASSERT_TRUE(_ads.ShowInterstitial({Record("opened"), Record("closed"), nullptr}));
    EXPECT_EQ(_events, Events{"interstitial loaded"}) << "callbacks must wait for Tick";
    EXPECT_FALSE(_ads.IsInterstitialReady()) << "a shown ad is used up";
    EXPECT_FALSE(_ads.ShowInterstitial({})) << "nothing loaded while one shows";

    _ads.Tick(0.25f);  // the panel opens; the countdown starts from here
    // The quarter second that opened the panel is not taken off the countdown, which still stands
    // at its full 5 s.
    EXPECT_EQ(_ads.RemainingSeconds(), 5.0f);
    _ads.Tick(4.9f);
    EXPECT_TRUE(_ads.IsShowing());
    EXPECT_NEAR(_ads.RemainingSeconds(), 0.1f, 1e-4f);
    EXPECT_FALSE(_ads.CanClose());
    // 0.1 s was left, so 0.2 s takes the countdown past its end.
    _ads.Tick(0.2f);
    EXPECT_TRUE(_ads.CanClose()) << "the close button comes with the end of the countdown";
    EXPECT_TRUE(_ads.IsShowing()) << "the ad waits for the player";
    _ads.Close();
    // A tick of zero length moves no time but still delivers the pending close.
    _ads.Tick(0);
    EXPECT_FALSE(_ads.IsShowing());
    EXPECT_EQ(_events, (Events{"interstitial loaded", "panel interstitial 5", "opened", "panel hidden interstitial",
                               "closed"}));
    EXPECT_EQ(_ads.ShownCount(), 1);
    EXPECT_EQ(_ads.InterstitialCount(), 1);

    // Left alone, it closes itself a while after the countdown.
    _ads.RequestInterstitial();
    _ads.Tick(1.0f);
    ASSERT_TRUE(_ads.ShowInterstitial({}));
    // This tick opens the panel, so all the time in the next one counts.
    _ads.Tick(0);
    // 24.9 s falls just short of the 5 s countdown plus the 20 s wait; the following 0.2 s goes
    // past 25.
    _ads.Tick(5.0f + 19.9f);
    EXPECT_TRUE(_ads.IsShowing());
    _ads.Tick(0.2f);
    EXPECT_FALSE(_ads.IsShowing());
}

TEST_F(AdServiceTest, RewardedGrantsOnlyWhenWatchedToTheEnd) {
    LoadRewarded();
    _ads.ShowRewarded(Rewarded());
    _ads.Tick(0);
    // The full 15 s have been watched, yet the grant comes only with the close, just ahead of the
    // closed callback.
    _ads.Tick(15.0f);
    EXPECT_EQ(_events, (Events{"panel rewarded 15", "opened"})) << "the reward waits for the close";
    _ads.Close();
    _ads.Tick(0);
    EXPECT_EQ(_events, (Events{"panel rewarded 15", "opened", "panel hidden rewarded", "granted", "closed"}));

    LoadRewarded();
    _ads.ShowRewarded(Rewarded());
    _ads.Tick(0);
    // With 14 of 15 s watched the ad can still be closed, but nothing is granted.
    _ads.Tick(14.0f);
    _ads.Close();
    _ads.Tick(0);
    EXPECT_EQ(_events, (Events{"panel rewarded 15", "opened", "panel hidden rewarded", "closed"}));

    LoadRewarded();
    _ads.ShowRewarded(Rewarded());
    _ads.Tick(0);
    // Complete ends the countdown at once, so closing right after it grants the reward without 15
    // s of ticking.
    _ads.Complete();
    _ads.Close();
    _ads.Tick(0);
    EXPECT_EQ(_events, (Events{"panel rewarded 15", "opened", "panel hidden rewarded", "granted", "closed"}));
    // Three ads were shown, and only the two watched to the end count.
    EXPECT_EQ(_ads.RewardedCount(), 2);
}

// Each fault mode takes its own path through the callbacks.
TEST_F(AdServiceTest, FaultModes) {
    struct Case {
        AdFault fault;
        bool ready;
        Events rewarded;
    };
    const Case cases[] = {
        {AdFault::NeverReady, false, {"show failed: no rewarded ad is loaded"}},
        {AdFault::ShowFails, true, {"show failed: the ad failed to play"}},
        {AdFault::ClosedEarly, true, {"panel rewarded 15", "opened", "panel hidden rewarded", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AdFaultName(c.fault));
        // A new service for each case keeps faults and counts apart. The presenter is still the
        // fixture, so events go to the shared list.
        AdService ads;
        ads.SetTiming({1.0f, 5.0f, 15.0f, 20.0f, 1.0f});
        ads.SetPresenter(this);
        ASSERT_TRUE(ads.Initialize("app-key", {"i", "r", "b"}));
        // The fault has to be set before the requests, because NeverReady already acts on loading.
        ads.SetFault(c.fault);
        ads.RequestRewarded();
        ads.RequestInterstitial();
        ads.Tick(1.0f);
        EXPECT_EQ(ads.IsRewardedAvailable(), c.ready);
        EXPECT_EQ(ads.IsInterstitialReady(), c.ready);
        // Removes what the preceding case left in the list.
        _events.clear();
        ads.ShowRewarded(Rewarded());
        // Close is not called here, so in the ClosedEarly case the ad goes away by itself within
        // these 3 s and the grant is missing.
        for (int i = 0; i < 30; ++i) ads.Tick(0.1f);  // 3 s, well short of the countdown
        EXPECT_EQ(_events, c.rewarded);
        EXPECT_EQ(ads.RewardedCount(), 0);
        EXPECT_FALSE(ads.IsShowing());
    }
    EXPECT_EQ(AdFaultFromName("ClosedEarly"), AdFault::ClosedEarly);
    // Names are matched with their exact case; an unknown one gives no value instead of a default.
    EXPECT_EQ(AdFaultFromName("closedearly"), std::nullopt);
}

TEST_F(AdServiceTest, InterstitialShowFailureArrivesOnTheNextTick) {
    _ads.SetFault(AdFault::ShowFails);
    _ads.RequestInterstitial();
    _ads.Tick(1.0f);
    InterstitialCallbacks c{Record("opened"), Record("closed"), [this](const std::string& e) { _events.push_back("failed: " + e); }};
    // True means only that a loaded ad was taken. That it failed to play is learned later through
    // the callback, and the ad is used up all the same.
    EXPECT_TRUE(_ads.ShowInterstitial(c));
    EXPECT_FALSE(_ads.IsInterstitialReady());
    _ads.Tick(0);
    EXPECT_EQ(_events, (Events{"interstitial loaded", "failed: the ad failed to play"}));
    EXPECT_FALSE(_ads.IsShowing());
}

TEST_F(AdServiceTest, RewardedShowFailsOnTheNextTickWhenNothingIsLoaded) {
    _ads.ShowRewarded(Rewarded());
    // The failure is queued and not called from inside ShowRewarded, so a caller does not get its
    // callback before the call returns.
    EXPECT_TRUE(_events.empty());
    _ads.Tick(0);
    EXPECT_EQ(_events, Events{"show failed: no rewarded ad is loaded"});
    EXPECT_FALSE(_ads.IsShowing());
}

TEST_F(AdServiceTest, LoadsFailOnPurposeWithoutUnitOrBeforeInitialize) {
    _ads.SetFault(AdFault::NeverReady);
    _ads.RequestInterstitial();
    _ads.RequestRewarded();
    // A failing load takes the same delay as a good one and reports through the load callback.
    _ads.Tick(1.0f);
    EXPECT_FALSE(_ads.IsInterstitialReady());
    EXPECT_FALSE(_ads.IsRewardedAvailable());
    EXPECT_EQ(_events, (Events{"interstitial failed: no fill", "rewarded failed: no fill"}));

    // A failed load can be retried.
    _events.clear();
    _ads.SetFault(AdFault::None);
    _ads.RequestInterstitial();
    _ads.Tick(1.0f);
    EXPECT_TRUE(_ads.IsInterstitialReady());

    AdService bare;
    // With a load delay of 0 a request is answered by the very next Tick(0).
    bare.SetTiming({0, 1, 1, 20, 1});
    std::vector<std::string> errors;
    bare.SetLoadCallback([&](AdFormat, bool ok, const std::string& e) { if (!ok) errors.push_back(e); });
    // Asking before Initialize does no harm; it comes back as a load error.
    bare.RequestRewarded();
    bare.Tick(0);
    ASSERT_TRUE(bare.Initialize("key", {"inter", "", ""}));
    // The same request now fails for another reason, as only the interstitial has a unit.
    bare.RequestRewarded();
    bare.Tick(0);
    EXPECT_EQ(errors, (Events{"the ad service is not initialized", "no ad unit for this format"}));
    EXPECT_FALSE(AdService().Initialize("", {}));
}

TEST_F(AdServiceTest, BannerShowsOnceLoadedUntilHidden) {
    // The wish to display is kept until the banner has loaded, so the order of these two calls is
    // free.
    _ads.DisplayBanner();
    _ads.RequestBanner();
    _ads.Tick(0.5f);
    EXPECT_FALSE(_ads.IsBannerVisible());
    _ads.Tick(0.5f);
    EXPECT_TRUE(_ads.IsBannerVisible());
    _ads.HideBanner();
    _ads.Tick(0);
    EXPECT_FALSE(_ads.IsBannerVisible());
    // A hidden banner stays loaded: it comes back without a new request, and "banner loaded"
    // appears only once.
    _ads.DisplayBanner();
    _ads.Tick(0);
    EXPECT_EQ(_events, (Events{"banner loaded", "banner on", "banner off", "banner on"}));
}

TEST_F(AdServiceTest, ClosedHandlerCanRequestTheNextAd) {
    _ads.RequestInterstitial();
    _ads.Tick(1.0f);
    // The closed handler calls back into the service while Tick is still delivering callbacks, and
    // the new request must not be lost.
    ASSERT_TRUE(_ads.ShowInterstitial({nullptr, [this] { _ads.RequestInterstitial(); }, nullptr}));
    _ads.Tick(0);
    _ads.Complete();
    _ads.Close();
    _ads.Tick(0);
    EXPECT_FALSE(_ads.IsShowing());
    // The new request was made during the tick above, so it needs a full load delay from there.
    _ads.Tick(1.0f);
    EXPECT_TRUE(_ads.IsInterstitialReady());
    // Consent has three states: no value means the player has not been asked, which is different
    // from a refusal.
    EXPECT_EQ(_ads.Consent(), std::nullopt);
    _ads.SetConsent(false);
    EXPECT_EQ(_ads.Consent(), false);
}

}  // namespace
