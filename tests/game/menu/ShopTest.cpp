// The ad layer, the shop's claims and the play-time marks on a small hand-built scene.
#include <gtest/gtest.h>

#include "../garage/GarageFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/economy/Economics.h"
#include "game/menu/AdManager.h"
#include "game/menu/Consent.h"
#include "game/menu/Shop.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/PlainPrefs.h"
#include "engine/ui/CanvasGroup.h"

using namespace game;
using engine::SceneNode;

namespace {

// Adds a fake wall clock to the garage scene. RunFor and Tick move the engine's time but not this
// clock, so a stored claim date can be compared to the exact second.
class ShopTest : public GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        platform::DateTime::SetClockForTests(&clock);
        // Volume is global to the process, so a value set by an earlier test would otherwise carry
        // over into this one.
        engine::AudioListener::ResetGlobals();
    }
    // The scene goes down while the fake clock is still installed. The pointer is cleared after
    // that because clock is a member and dies with the fixture.
    void TearDown() override {
        GarageFixture::TearDown();
        platform::DateTime::SetClockForTests(nullptr);
    }
    // The ad layer, started and given time to load its first ads.
    AdManager* Ads() {
        auto* ads = SceneNode::Create("Ad Layer")->AddComponent<AdManager>();
        // Loading takes time: after a single frame an interstitial request still fails, after 2.5
        // s one is ready.
        RunFor(2.5);
        return ads;
    }
    // The shop with one Dollars reward and its two labels.
    Shop* MakeShop(const std::string& stored = "<none>") {
        // The default argument is a marker for "write nothing", so a test can tell an absent key
        // from a stored text that cannot be read. The text is written before the shop exists, so
        // the shop finds it when it starts.
        if (stored != "<none>") store->SetString("FreeDollars", stored);
        auto* shop = SceneNode::Create("Shop")->AddComponent<Shop>();
        Shop::RewardedCurrency r;
        r.Name = "FreeDollars";
        r.Currency = Economics::Currency::Dollars;
        r.Amount = 500;
        r.RewardText.Reset(SceneNode::Create("Reward", shop->Node())->AddComponent<engine::Text>());
        r.TimerText.Reset(SceneNode::Create("Timer", shop->Node())->AddComponent<engine::Text>());
        shop->rewardeds.push_back(r);
        // The first frame runs with the reward already in the list, so the labels are up to date
        // when the shop is returned.
        Tick();
        return shop;
    }
    int Events(const std::string& name) const {
        int n = 0;
        // The quotes are part of the search, so a name does not match a longer one that begins
        // with it. Each line adds 0 or 1, however often the name occurs in it.
        for (const auto& e : events) n += e.find("\"" + name + "\"") != std::string::npos;
        return n;
    }
    platform::FakeClock clock{1800000000};  // 2027-01-15 08:00 UTC
};

TEST_F(ShopTest, AnInterstitialShowsAtMostOnceIn180Seconds) {
    AdManager* ads = Ads();
    int errors = 0, ends = 0;
    ASSERT_TRUE(ads->IsInterstitialReady());
    // The return value says whether an ad starts to show; the end callback comes later, once the
    // ad is closed and a frame has run.
    EXPECT_TRUE(ads->LoadInterstitial([&] { ++ends; }, [&] { ++errors; }));
    Tick();
    ads->Service().Complete();
    ads->Service().Close();
    Tick();
    EXPECT_EQ(ends, 1);
    // 100 s later, with a new one loaded: still refused.
    ads->Service().RequestInterstitial();
    RunFor(100);
    ASSERT_TRUE(ads->IsInterstitialReady());
    // About 100 s after the first show is inside the 180 s gap, so the call is refused although an
    // ad is ready. The error callback runs inside the call, as no frame passes before it is
    // counted.
    EXPECT_FALSE(ads->LoadInterstitial([&] { ++ends; }, [&] { ++errors; }));
    EXPECT_EQ(errors, 1);
    // 100 + 81 = 181 s since the first show, just past the gap.
    RunFor(81);
    EXPECT_TRUE(ads->LoadInterstitial({}, {}));
    // Despite its name the field holds the moment from which the next interstitial may show, here
    // now + 180. The exact comparison holds because no frame runs between the call and this line.
    EXPECT_EQ(ads->lastTimeInterstitial, static_cast<float>(engine::Time::RealtimeSinceStartup()) + 180);
}

// A request that finds nothing loaded starts a load for the next one and fails at once.
TEST_F(ShopTest, AnInterstitialThatIsNotLoadedFailsAndLoadsForTheNextRequest) {
    // Ads() is not used here, as its wait would let the first ad load.
    auto* ads = SceneNode::Create("Ad Layer")->AddComponent<AdManager>();
    Tick();
    int errors = 0;
    EXPECT_FALSE(ads->LoadInterstitial({}, [&] { ++errors; }));
    EXPECT_EQ(errors, 1);
    RunFor(2.5);
    EXPECT_TRUE(ads->IsInterstitialReady());
}

TEST_F(ShopTest, NoAdsRequestsOnlyARewardedVideo) {
    // Written before the ad layer is created, because the layer chooses what to request when it
    // starts.
    store->SetBool("NoAds", true);
    AdManager* ads = Ads();
    EXPECT_TRUE(ads->Service().IsRewardedAvailable());
    EXPECT_FALSE(ads->Service().IsBannerVisible());
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_FALSE(ads->LoadInterstitial({}, {}));
    // The default is true, so this also passes while the key has not been written at all.
    EXPECT_TRUE(store->GetBool("IsFirstTime", true)) << "the first-start flag waits for a start with ads";
    ads->EnableAds();
    RunFor(2.5);
    // With true as the default, only a stored false passes: EnableAds has to write the flag.
    EXPECT_FALSE(store->GetBool("NoAds", true));
    EXPECT_TRUE(ads->Service().IsBannerVisible());
    EXPECT_TRUE(ads->LoadInterstitial({}, {}));
}

// The game stops under a full-screen ad and gets back what it had: here the kick's slow motion.
TEST_F(ShopTest, FullScreenAdsFreezeTheGameAndGiveBackItsTimeScaleAndVolume) {
    AdManager* ads = Ads();
    // Both values are set after the layer has started and before the ad shows, and differ from the
    // usual 1. Giving back a fixed 1 instead of the saved values would fail below.
    engine::Time::SetTimeScale(0.1f);
    engine::AudioListener::SetVolume(0.8f);
    ASSERT_TRUE(ads->LoadInterstitial({}, {}));
    Tick();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
    // The time scale is 0 here, so the ad's own time has to run on unscaled seconds.
    RunFor(6);
    ads->Service().Close();
    Tick();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.8f);
    EXPECT_EQ(Events("ads_player_watch_interstitial"), 1);

    auto* video = SceneNode::Create("Video")->AddComponent<AdManager::RewardedVideo>();
    int success = 0, closed = 0;
    // Listeners are attached before Init, so an outcome reported early is not missed.
    video->OnSuccess.AddListener([&] { ++success; });
    video->OnClosed.AddListener([&] { ++closed; });
    video->Init();
    Tick();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // 16 s is long enough to earn the reward; the test that closes a video after 3 s gets nothing.
    RunFor(16);
    ads->Service().Close();
    Tick();
    EXPECT_EQ(success, 1);
    EXPECT_EQ(closed, 1);
    // The second ad gives back 0.1 as well, which shows that the first one left no stale saved
    // value behind.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
}

// Follows one claim through: video, payment, stored date, then a refused second claim.
TEST_F(ShopTest, AClaimPaysOnceAndWaitsADay) {
    SceneNode::Create("Economics")->AddComponent<Economics>();
    AdManager* ads = Ads();
    Shop* shop = MakeShop();
    float before = Economics::DollarsStatic();
    shop->ClaimRewardedCurrency("FreeDollars");
    shop->ClaimRewardedCurrency("FreeDollars");  // a second press while it shows starts nothing
    Tick();
    // The running video is a component on the shop's node, so one component means that the second
    // press added none.
    EXPECT_EQ(shop->Node()->GetComponents<AdManager::RewardedVideo>().size(), 1u);
    RunFor(15.5);
    ads->Service().Close();
    RunFor(3);  // the paid Dollars count up on screen
    EXPECT_EQ(Economics::DollarsStatic(), before + 500);
    EXPECT_EQ(Events("ads_player_watch_rewarded_freecoins"), 1);
    // The video component is removed once it is done; if it stayed, it would look like a video
    // still showing.
    EXPECT_TRUE(shop->Node()->GetComponents<AdManager::RewardedVideo>().empty());

    // An hour later the timer reads 23 hours and the claim does nothing.
    clock.Advance(3600);
    Tick();
    const auto* r = shop->Find("FreeDollars");
    // 86400 - 3600 = 82800 s, which is 23 hours. The seconds spent in RunFor do not count, as the
    // fake clock stood still meanwhile.
    EXPECT_EQ(r->TimerText->Content, "23:00:00");
    EXPECT_TRUE(r->TimerText->Node()->ActiveSelf());
    EXPECT_FALSE(r->RewardText->Node()->ActiveSelf());
    // Gives the next video time to load, so the refusal below comes from the claim date and not
    // from a missing ad.
    RunFor(2.5);
    shop->ClaimRewardedCurrency("FreeDollars");
    Tick();
    EXPECT_EQ(ads->Service().ShownCount(), 1);
    // The store keeps the moment of the next claim, not of the last one, under the reward's Name:
    // claim time plus one day.
    EXPECT_EQ(platform::DateTime::Parse(store->GetString("FreeDollars")), platform::DateTime::FromUnixSeconds(1800000000 + 86400));
}

// Stored claim times as the shop reads them.
TEST_F(ShopTest, StoredClaimTimes) {
    platform::DateTime now = platform::DateTime::UtcNow();
    struct Case {
        const char* name;
        std::string stored;
        platform::DateTime expected;
    };
    // A date up to a day ahead is kept, and so is one in the past, which leaves the reward
    // claimable. Only a date further ahead is cut, so 7 days becomes 1.
    const Case cases[] = {
        {"empty text counts as now", "", now},
        {"unreadable text counts as now", "tomorrow", now},
        {"an hour ahead", now.AddSeconds(3600).ToString(), now.AddSeconds(3600)},
        {"clock moved back a week: one day at most", now.AddDays(7).ToString(), now.AddDays(1)},
        {"long past", now.AddDays(-30).ToString(), now.AddDays(-30)},
    };
    for (const auto& c : cases) EXPECT_EQ(Shop::ParseClaimTime(c.stored, now), c.expected) << c.name;

    Shop* shop = MakeShop("");
    EXPECT_TRUE(shop->Find("FreeDollars")->RewardText->Node()->ActiveSelf()) << "claimable at once";
}

TEST_F(ShopTest, AFailedOrClosedVideoPaysNothingAndStaysClaimable) {
    auto* ads = SceneNode::Create("Ad Layer")->AddComponent<AdManager>();
    Tick();
    Shop* shop = MakeShop();
    float before = Economics::DollarsStatic();
    shop->ClaimRewardedCurrency("FreeDollars");  // nothing loaded yet: fails at once
    Tick();
    // The failed video has to be gone, or the next claim would be taken for a second press.
    EXPECT_TRUE(shop->Node()->GetComponents<AdManager::RewardedVideo>().empty());
    RunFor(2.5);
    shop->ClaimRewardedCurrency("FreeDollars");
    RunFor(3);
    ads->Service().Close();  // skipped before the end
    RunFor(1);
    EXPECT_EQ(Economics::DollarsStatic(), before);
    // The next claim date has not moved past now, so the reward can be claimed again straight
    // away.
    EXPECT_LE(shop->Find("FreeDollars")->NextTimeWatching, platform::DateTime::UtcNow());
    // A video closed early also gives the time scale back.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(ShopTest, PlaytimeMarksOfAMapAreLoggedOnceInOrder) {
    // The event names are built from the scene's name, so it is set before the component starts:
    // "Rings" gives "ringstrack".
    Scene().Name = "Rings";
    auto* marks = SceneNode::Create("Playtime")->AddComponent<PlaytimeAnalytics>();
    RunFor(601, 0.25f);
    // Five more seconds would reveal a mark that is logged again after it has been passed.
    RunFor(5, 0.25f);
    std::vector<std::string> names;
    for (const auto& e : events) names.push_back(nlohmann::json::parse(e)["event"]);
    // The whole list is compared, so order, repeats and extra events are checked together. 601 s
    // passes the mark at 600 s but not the one at 900 s.
    EXPECT_EQ(names, (std::vector<std::string>{"player_play_ringstrack", "player_play_ringstrack_started",
                                               "player_play_ringstrack_1min", "player_play_ringstrack_3min",
                                               "player_play_ringstrack_5min", "player_play_ringstrack_10min"}));
    EXPECT_TRUE(marks->_10min);
    EXPECT_FALSE(marks->_15min);

    events.clear();
    Scene().Name = "PrototypeScene";
    auto* other = SceneNode::Create("Playtime 2")->AddComponent<PlaytimeAnalytics>();
    // Leaves just the second component counting, so the marks below are its own.
    marks->SetEnabled(false);
    RunFor(70, 0.25f);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(other->_1min) << "the mark is passed even where nothing is sent";
}

}  // namespace

namespace {
class ConsentFormTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The consent answer is kept in these plain prefs, apart from the save store that the shop
        // uses.
        platform::PlainPrefs::SetInstance(&prefs);
    }
    void TearDown() override {
        // The scene goes first, while the prefs are still installed; the pointer is then cleared
        // before the member dies.
        ShopTest::TearDown();
        platform::PlainPrefs::SetInstance(nullptr);
    }
    GDPRForm* Form() {
        auto* node = SceneNode::Create("Consent Dialog");
        auto* form = node->AddComponent<GDPRForm>();
        // The group is attached before the first frame, so it is in place when the form starts.
        form->group.Reset(node->AddComponent<engine::CanvasGroup>());
        return form;
    }
    platform::PlainPrefs prefs;
};

TEST_F(ConsentFormTest, AnAnswerGoesToTheAdServiceAndIsNotAskedAgain) {
    AdManager* ads = Ads();
    GDPRForm* form = Form();
    Tick();
    form->StartFlow();
    RunFor(1);
    ASSERT_TRUE(form->FormShowing());
    EXPECT_TRUE(form->group->BlocksRaycasts);
    form->AnswerNo();
    RunFor(1);
    EXPECT_FALSE(form->FormShowing());
    // Consent is an optional bool: no value means that nobody answered, so a stored false differs
    // from no answer.
    EXPECT_EQ(ads->Service().Consent(), false) << "a no is passed on as a no";
    // Obtained records that the question was answered, not what the answer was; it is stored for a
    // no as well.
    EXPECT_EQ(prefs.GetInt("Consent_Status"), static_cast<int>(platform::ConsentStatus::Obtained));

    // Overwrites the service's value, so the false at the end can come only from the second form
    // passing on the remembered no.
    ads->Service().SetConsent(true);
    GDPRForm* next = Form();
    Tick();
    next->StartFlow();
    RunFor(1);
    EXPECT_FALSE(next->FormShowing()) << "answered once, never asked again";
    EXPECT_EQ(ads->Service().Consent(), false);
}

TEST_F(ConsentFormTest, AFailedUpdateShowsNoFormAndSetsNoConsent) {
    AdManager* ads = Ads();
    GDPRForm* form = Form();
    // Set before StartFlow, which begins the update that has to fail.
    form->Service().SetFailUpdates(true);
    Tick();
    form->StartFlow();
    RunFor(2);
    EXPECT_FALSE(form->FormShowing());
    // A failed update must leave consent unset, not turn it into a no.
    EXPECT_EQ(ads->Service().Consent(), std::nullopt);
}
}  // namespace
