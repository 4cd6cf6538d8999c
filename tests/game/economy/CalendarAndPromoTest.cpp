/*
 * Checks when the daily reward calendar and the promo codes pay, and that a claim or a code pays
 * once. The fixtures build the component on bare nodes, fill its fields and tick before a test
 * presses buttons or enters codes. Results are read from the stored balance, the saved strings and
 * flags, and the texts on screen. Time runs on two tracks, a test clock for dates and engine steps
 * for refreshes and count-ups, so calendar tests have to move both.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "EconomyFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/economy/DailyRewards.h"
#include "game/economy/Promocode.h"
#include "engine/core/FileRead.h"
#include "support/HostileFiles.h"
#include "support/TestPaths.h"

using namespace game;

class CalendarTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        MakeEconomics();
    }
    // Day i pays 100 × i, so the balance alone tells which day was paid: 1100 after day 1, 1300
    // after days 1 and 2. The day list and the notice are filled in before the tick that first
    // uses them.
    DailyRewards* MakeCalendar() {
        auto* node = engine::SceneNode::Create("Daily Rewards");
        notice = engine::SceneNode::Create("Notice");
        auto* d = node->AddComponent<DailyRewards>();
        for (int i = 1; i <= 7; ++i) {
            auto* day = engine::SceneNode::Create("Day " + std::to_string(i), node);
            DailyRewards::DayInfo info;
            info.DayCount = i;
            info.Reward = 100 * i;
            info.Button.Reset(day->AddComponent<engine::Button>());
            info.IconImage.Reset(day->AddComponent<engine::Image>());
            info.ButtonText.Reset(engine::SceneNode::Create("Label", day)->AddComponent<engine::Text>());
            d->_dayInfo.push_back(info);
        }
        d->_noticeImageObject.Reset(notice);
        Tick();
        return d;
    }
    std::string Label(DailyRewards* d, int day) { return d->GetDayInfo(day)->ButtonText->Content; }
    void Press(DailyRewards* d, int day) { d->GetDayInfo(day)->Button->Press(); }
    // Moves the calendar clock and lets the window's once-a-second refresh run.
    void Advance(int64_t seconds) {
        // The engine steps do not add to the clock: one second after a claim the countdown reads
        // exactly 23:59:59. The 1.1 s run is just over the refresh period, so the labels are
        // current on return. A negative value turns the clock back.
        clock.Advance(seconds);
        RunFor(1.1, 0.05f);
    }
    engine::SceneNode* notice = nullptr;
};

TEST_F(CalendarTest, FirstClaimPaysDayOneAndStartsTheCountdown) {
    auto* d = MakeCalendar();
    EXPECT_EQ(Label(d, 1), "CLAIM");
    EXPECT_EQ(Label(d, 2), "Day 2");
    EXPECT_TRUE(notice->ActiveSelf());
    Press(d, 2);  // not today's: nothing
    EXPECT_EQ(Economics::DollarsStatic(), 1000.0f);
    Press(d, 1);
    Press(d, 1);
    EXPECT_EQ(Economics::DollarsStatic(), 1100.0f);
    // The claim is made at 01/05/2027 10:00:00, and the saved date is the end of the 24-hour wait.
    EXPECT_EQ(store->GetString("DailyReward_Save"),
              R"({"LastDayClaimed":1,"NextDayClaim":2,"NextClaimDate":"01/06/2027 10:00:00"})");
    EXPECT_FALSE(notice->ActiveSelf());
    Advance(1);
    EXPECT_EQ(Label(d, 1), "RECEIVED");
    EXPECT_EQ(Label(d, 2), "23:59:59");
    EXPECT_EQ(Label(d, 3), "Day 3");
    EXPECT_EQ(dollarsLabel->Content, "1100");  // counted up
    Press(d, 2);
    EXPECT_EQ(Economics::DollarsStatic(), 1100.0f);
}

TEST_F(CalendarTest, TheClaimWindowOpensAfterADayAndClosesAfterTwo) {
    struct Case {
        int64_t hoursAfterClaim;
        int claimableDay;
        const char* save;  // empty: the streak was lost
    } cases[] = {{30, 2, "kept"}, {50, 1, ""}};
    // Day 2 can be claimed between 24 and 48 hours after day 1. At 30 hours it pays 200; at 50 the
    // streak is over and day 1 pays 100 again. The store is emptied for each case, so no claim
    // carries over.
    for (const auto& c : cases) {
        store->DeleteAll();
        auto* d = MakeCalendar();
        Press(d, 1);
        Advance(c.hoursAfterClaim * 3600);
        EXPECT_EQ(Label(d, c.claimableDay), "CLAIM") << c.hoursAfterClaim;
        EXPECT_TRUE(notice->ActiveSelf());
        if (std::string(c.save).empty()) {
            EXPECT_EQ(store->GetString("DailyReward_Save", "x"), "");
        }
        float before = Economics::DollarsStatic();
        Press(d, c.claimableDay);
        EXPECT_EQ(Economics::DollarsStatic(), before + 100.0f * c.claimableDay);
        engine::SceneNode::Destroy(d->Node());
        Tick();
    }
}

TEST_F(CalendarTest, DaySevenWrapsToDayOne) {
    // Six days are already claimed and the wait for day 7 ended at 09:00, an hour before the test
    // clock's start at 10:00, so day 7 can be claimed at once.
    store->SetString("DailyReward_Save", R"({"LastDayClaimed":6,"NextDayClaim":7,"NextClaimDate":"01/05/2027 09:00:00"})");
    auto* d = MakeCalendar();
    EXPECT_EQ(Label(d, 6), "RECEIVED");
    EXPECT_EQ(Label(d, 7), "CLAIM");
    Press(d, 7);
    EXPECT_EQ(Economics::DollarsStatic(), 1700.0f);
    Advance(1);
    for (int day = 2; day <= 7; ++day) EXPECT_EQ(Label(d, day), "Day " + std::to_string(day));
    EXPECT_EQ(Label(d, 1), "23:59:59");
    EXPECT_EQ(DailyRewards::StatusNow().Day, 1);
    EXPECT_FALSE(DailyRewards::StatusNow().Claimable);
}

TEST_F(CalendarTest, ClockTurnedBackNeverPaysTwice) {
    auto* d = MakeCalendar();
    Press(d, 1);
    // Day 2 was due on 01/06, six days away once the clock stands at 12/31. The refresh inside
    // Advance must see the turned-back clock before it moves on, since that is when the wait is
    // set to 24 hours from the new time.
    Advance(-5 * 86400);  // the player sets the device five days back
    clock.Advance(2);
    RunFor(1.1, 0.05f);
    EXPECT_EQ(Label(d, 1), "RECEIVED");
    EXPECT_EQ(Label(d, 2), "23:59:58");  // waits a day from the new now, not six
    EXPECT_EQ(Economics::DollarsStatic(), 1100.0f);
    Press(d, 1);
    Press(d, 2);
    EXPECT_EQ(Economics::DollarsStatic(), 1100.0f);
    // With the 2 seconds above this makes exactly 86400 since the clock was turned back, and the
    // claim is still closed; it opens only once the full day has passed.
    Advance(86400 - 2);
    EXPECT_NE(Label(d, 2), "CLAIM");
    Advance(1);
    EXPECT_EQ(Label(d, 2), "CLAIM");
    Press(d, 2);
    Press(d, 2);
    EXPECT_EQ(Economics::DollarsStatic(), 1300.0f);
}

class PromoTest : public EconomyFixture {
protected:
    // DeveloperCodesFile is static and outlives the test; left set, the next test would read this
    // one's codes.
    void TearDown() override {
        Promocode::DeveloperCodesFile.clear();
        EconomyFixture::TearDown();
    }
    // A developer file has to be named in DeveloperCodesFile before this call, because its codes
    // are already read when it returns.
    Promocode* MakePromo(std::vector<Promocode::PromoInfo> codes) {
        MakeEconomics();
        auto* node = engine::SceneNode::Create("Promo");
        field = node->AddComponent<engine::InputField>();
        auto* p = node->AddComponent<Promocode>();
        p->_promocodes = std::move(codes);
        p->_inputField.Reset(field);
        Tick();
        return p;
    }
    engine::InputField* field = nullptr;
};

TEST_F(PromoTest, ACodePaysOncePerInstallAndCaseMatters) {
    auto* p = MakePromo({{"WRECK2027", 500, 50}, {"RPONLY", 0, 50}});
    Tick();
    p->OnEntered("wreck2027");
    EXPECT_EQ(field->GetText(), "Code not found");
    EXPECT_EQ(Economics::DollarsStatic(), 1000.0f);
    p->OnEntered("WRECK2027");
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(Economics::DollarsStatic(), 1500.0f);
    EXPECT_EQ(Economics::RPStatic(), 50.0f);
    EXPECT_TRUE(store->GetBool("WRECK2027"));
    field->SetText("WRECK2027");
    // Apply takes the code from the field, where OnEntered gets it as an argument. It finds the
    // used flag that OnEntered stored under the code's own name.
    p->Apply();
    EXPECT_EQ(field->GetText(), "Code already used");
    EXPECT_EQ(Economics::DollarsStatic(), 1500.0f);

    // Lets the count-up to 1500 end first; a late tick would overwrite the marker text and fail
    // the check below for the wrong reason.
    RunFor(0.2);
    EXPECT_EQ(dollarsLabel->Content, "1500");
    dollarsLabel->Content = "untouched";
    p->OnEntered("RPONLY");
    RunFor(0.2);
    EXPECT_EQ(dollarsLabel->Content, "untouched");  // no Dollars ticks for 0
    EXPECT_EQ(rpLabel->Content, "100");
}

TEST_F(PromoTest, ServiceNamesDoNothingWithoutTheDeveloperFile) {
    // Even a shipped entry spelled like a command is only a code.
    auto* p = MakePromo({{"DeleteAllSaves", 10, 0}});
    store->SetBool("Keep", true);
    p->OnEntered("DeleteAllSaves");
    p->OnEntered("EnableAds");
    EXPECT_EQ(p->CommandFor("DeleteAllSaves"), nullptr);
    EXPECT_TRUE(store->GetBool("Keep"));
    EXPECT_EQ(Economics::DollarsStatic(), 1010.0f);
    EXPECT_EQ(field->GetText(), "Code not found");
}

TEST_F(PromoTest, DeveloperFileBindsServiceCommandsThatPayNothing) {
    std::string path = testsupport::TempDir("promo") + "/dev.json";
    std::ofstream(path) << R"({"codes":[{"PromocodeName":"dev-wipe","Command":"DeleteAllSaves"},)"
                           R"({"PromocodeName":"dev-shop","Command":"ClearShopClaims"},)"
                           R"({"PromocodeName":"dev-ads","Command":"Interstitial"},)"
                           R"({"PromocodeName":"dev-bad","Command":"Explode"}]})";
    Promocode::DeveloperCodesFile = path;
    auto* p = MakePromo({});
    EXPECT_EQ(engine::Log::CountContaining("unknown command for \"dev-bad\""), 1);
    store->SetString("FreeDollars", "01/01/2027 00:00:00");
    p->OnEntered("dev-shop");
    EXPECT_EQ(store->GetString("FreeDollars", "x"), "");
    // Commands set no used flag, so a developer code can be entered again.
    EXPECT_FALSE(store->GetBool("dev-shop"));
    p->OnEntered("dev-ads");
    EXPECT_EQ(field->GetText(), "Interstitial ain't ready");
    store->SetBool("Keep", true);
    p->OnEntered("dev-wipe");
    EXPECT_FALSE(store->HasKey("Keep"));
    EXPECT_FALSE(store->GetBool("dev-wipe"));
    EXPECT_EQ(Economics::DollarsStatic(), 1000.0f);
}

// --dev-codes naming a FIFO or /dev/zero used to hang or flood the start; now the codes are refused
// with one error and the shipped codes still work.
TEST_F(PromoTest, AnUnreadableDeveloperFileIsRefusedAndTheShippedCodesStillWork) {
    testsupport::HostileFiles files(engine::limits::AssetJsonBytes);
    MakeEconomics();
    for (const auto& c : files.Cases()) {
        engine::Log::Reset();
        Promocode::DeveloperCodesFile = c.Path;
        auto* p = engine::SceneNode::Create("Promo")->AddComponent<Promocode>();
        p->_promocodes = {{"WRECK2027", 500, 0}};
        Tick();
        EXPECT_EQ(engine::Log::ErrorCount(), 1) << c.Path;
        EXPECT_EQ(engine::Log::CountContaining("developer codes " + c.Path + " " + c.Reason), 1) << c.Path;
        EXPECT_EQ(p->CommandFor("DeleteAllSaves"), nullptr);
        p->OnEntered("WRECK2027");
        EXPECT_TRUE(store->GetBool("WRECK2027")) << c.Path;
        // With the used flag left in place the next case would refuse the code, and its check of
        // the flag would pass on the old value.
        store->DeleteKey("WRECK2027");
        engine::SceneNode::Destroy(p->Node());
        Tick();
    }
}
