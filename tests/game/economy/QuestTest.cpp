/*
 * Exercises the quest system through the save store: which day is current, how reports advance
 * quests, what is written, and when a reward is paid. A test prepares the store, brings up a
 * system, reports events and then reads the quests, the store, the log or the balance labels.
 * Restart replaces the system but keeps the store, so what a second system knows comes from there
 * or from its packs. The last two tests need no fixture and call the static pack loader directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "EconomyFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/economy/MissionUIRef.h"
#include "game/economy/QuestSystem.h"
#include "platform/Localizer.h"
#include "engine/data/AssetDatabase.h"
#include "engine/core/FileRead.h"
#include "support/HostileFiles.h"
#include "support/TestPaths.h"

using namespace game;
using Action = MissionInfo::ActionType;
using platform::DateTime;

namespace {
// Progress is not set here, so a new quest relies on its default, which the fresh-install test
// expects to be 0.
Quest MakeQuest(std::string key, Action action, int target, int reward,
                Economics::Currency currency = Economics::Currency::Dollars) {
    Quest q;
    q.NameKey = std::move(key);
    q.Mission.Action = action;
    q.Mission.TargetProgress = target;
    q.Reward = {currency, reward};
    return q;
}
// Day 1 has two CollectRP quests with different targets, 10 and 3, and different currencies, so a
// single report advances both; its LoseWheel quest shows what stays untouched. Days 2 and 3 are
// there for stepping on and wrapping round.
std::vector<QuestPack> ThreeDays() {
    return {
        {1, {MakeQuest("q_rp_a", Action::CollectRP, 10, 300), MakeQuest("q_rp_b", Action::CollectRP, 3, 20, Economics::Currency::RP),
             MakeQuest("q_wheel", Action::LoseWheel, 2, 500)}},
        {2, {MakeQuest("q_drown", Action::DrownCar, 1, 400)}},
        {3, {MakeQuest("q_fly", Action::FlyTotal, 30, 600)}},
    };
}
}  // namespace

class QuestTest : public EconomyFixture {
protected:
    // Fields are set before the system comes up, as scene data does.
    QuestSystem* MakeQuests(std::vector<QuestPack> packs, std::string file = {}) {
        auto* node = engine::SceneNode::Create("Quest System");
        // The node stays inactive while the fields are filled, because the system comes up when it
        // is activated and has to find its packs or file name by then.
        node->SetActive(false);
        auto* q = node->AddComponent<QuestSystem>();
        q->_packs = std::move(packs);
        q->PacksFile = std::move(file);
        node->SetActive(true);
        return q;
    }
    // A start of the game: the old system goes, a new one reads the store.
    QuestSystem* Restart(std::vector<QuestPack> packs = ThreeDays()) {
        if (QuestSystem* old = QuestSystem::Instance()) engine::SceneNode::Destroy(old->Node());
        // A frame passes between the two, so that the old system is gone before the new one comes
        // up.
        Tick();
        return MakeQuests(std::move(packs));
    }
    // A negative value puts the start of the day in the future: -30 stores now plus 108000
    // seconds.
    void DayBeganHoursAgo(double hours) {
        DateTime began = DateTime::Now().AddSeconds(static_cast<int64_t>(-hours * 3600));
        store->SetString("Quests_ClaimTime", began.ToString());
    }
};

TEST_F(QuestTest, FreshInstallStartsDayOneNow) {
    auto* q = MakeQuests(ThreeDays());
    EXPECT_EQ(q->CurrentDay(), 1);
    ASSERT_NE(q->CurrentPack(), nullptr);
    EXPECT_EQ(q->CurrentPack()->Day, 1);
    for (const Quest& quest : q->CurrentPack()->Quests) EXPECT_EQ(quest.Mission.CurrentProgress, 0);
    // The date is written month first. The start is stored as soon as the system comes up, before
    // any quest is touched.
    EXPECT_EQ(store->GetString("Quests_ClaimTime"), "01/05/2027 10:00:00");
}

// After 23 hours day 1 goes on and its stored start is left alone. After 25 hours it becomes day
// 2, and after 120 hours it is still only day 2, because missed days are not caught up. Day 3
// after 25 hours goes to 1, since there is no pack for day 4.
TEST_F(QuestTest, TheDayMovesAtMostOneStepPerStartAndWraps) {
    struct Case {
        int storedDay;
        double hoursAgo;
        int expectDay;
        bool dayBeginsNow;
    } cases[] = {
        {1, 23, 1, false}, {1, 25, 2, true}, {1, 24 * 5, 2, true}, {3, 25, 1, true},
        {2, -30, 2, true},  // the clock went back: same day, begun again now
    };
    for (const auto& c : cases) {
        store->SetInt("Quests_CurrentDay", c.storedDay);
        DayBeganHoursAgo(c.hoursAgo);
        // Read before the restart, which may overwrite the key with the current time.
        std::string before = store->GetString("Quests_ClaimTime");
        auto* q = Restart();
        EXPECT_EQ(q->CurrentDay(), c.expectDay) << c.hoursAgo;
        // An ASSERT, since the next line would dereference a null pack.
        ASSERT_NE(q->CurrentPack(), nullptr);
        EXPECT_EQ(q->CurrentPack()->Day, c.expectDay);
        EXPECT_EQ(store->GetString("Quests_ClaimTime"), c.dayBeginsNow ? DateTime::Now().ToString() : before) << c.hoursAgo;
    }
}

// Only the start time is replaced: the stored day 2 is kept, and the problem is logged once.
TEST_F(QuestTest, AnUnreadableDayStartBeginsTheDayNow) {
    store->SetInt("Quests_CurrentDay", 2);
    store->SetString("Quests_ClaimTime", "yesterday-ish");
    auto* q = MakeQuests(ThreeDays());
    EXPECT_EQ(q->CurrentDay(), 2);
    EXPECT_EQ(store->GetString("Quests_ClaimTime"), DateTime::Now().ToString());
    EXPECT_EQ(engine::Log::CountContaining("unreadable day start"), 1);
}

TEST_F(QuestTest, ReportsAdvanceEveryMatchingQuestAndStoreThem) {
    auto* q = MakeQuests(ThreeDays());
    q->LogEvent(Action::CollectRP, 7);
    q->LogEvent(Action::CollectRP, 7);
    auto& quests = q->CurrentPack()->Quests;
    // Two reports of 7 make 14 against a target of 10: progress is not capped at the target. The
    // second quest, complete at 3, keeps counting too.
    EXPECT_EQ(quests[0].Mission.CurrentProgress, 14);
    EXPECT_TRUE(quests[0].IsCompleted());
    EXPECT_EQ(quests[1].Mission.CurrentProgress, 14);
    // The record is compared as a whole, so a change in field order or enum numbering shows up
    // here. Enums are stored as numbers: Dollars is 1 and CollectRP is 2.
    EXPECT_EQ(store->GetString("Quest_q_rp_a"),
              R"({"NameKey":"q_rp_a","IsCollected":false,"Reward":{"Currency":1,"Reward":300},)"
              R"("Mission":{"Action":2,"CurrentProgress":14,"TargetProgress":10},"IsCompleted":true})");
    // Nothing counts these: no quest changes and nothing is stored.
    q->LogEvent(Action::HitGoalkeeper, 3);
    q->LogEvent(Action::LoseWheel, 0);
    // A negative amount must not take progress back.
    q->LogEvent(Action::LoseWheel, -4);
    EXPECT_EQ(quests[2].Mission.CurrentProgress, 0);
    EXPECT_FALSE(store->HasKey("Quest_q_wheel"));
    // The first report that counts is also what creates the quest's record.
    q->LogEvent(Action::LoseWheel, 1);
    EXPECT_EQ(quests[2].Mission.CurrentProgress, 1);
    EXPECT_TRUE(store->HasKey("Quest_q_wheel"));
}

TEST_F(QuestTest, StoredRecordsOutliveDesignChangesAndRestarts) {
    auto* q = MakeQuests(ThreeDays());
    // This gives both CollectRP quests a record, while the LoseWheel quest at index 2 gets none.
    q->LogEvent(Action::CollectRP, 2);
    auto packs = ThreeDays();
    packs[0].Quests[0].Reward.Reward = 9999;  // the designers raise the reward later
    q = Restart(packs);
    EXPECT_EQ(q->CurrentPack()->Quests[0].Mission.CurrentProgress, 2);
    // The whole record wins over the pack, reward included: the player keeps the 300 that was
    // offered when progress was stored, not the new 9999.
    EXPECT_EQ(q->CurrentPack()->Quests[0].Reward.Reward, 300);
    EXPECT_EQ(q->CurrentPack()->Quests[2].Mission.CurrentProgress, 0);  // no record: the designer's quest
}

TEST_F(QuestTest, CollectingPaysOnceInTheRewardsCurrency) {
    MakeEconomics();
    auto* q = MakeQuests(ThreeDays());
    // Lets the Economics script have its first frame before anything is paid.
    Tick();
    EXPECT_FALSE(q->Collect(0));  // not completed yet
    // Exactly reaching the target of 10 completes the first quest, and the same report takes the
    // second past its target of 3.
    q->LogEvent(Action::CollectRP, 10);
    EXPECT_TRUE(q->Collect(0));
    EXPECT_FALSE(q->Collect(0));
    // The balance starts at 1000, so one payment of 300 gives 1300; a second payment would show
    // 1600.
    EXPECT_EQ(dollarsLabel->Content, "1300");
    EXPECT_TRUE(q->Collect(1));
    EXPECT_EQ(rpLabel->Content, "20");
    EXPECT_EQ(Economics::DollarsStatic(), 1300.0f);
    EXPECT_EQ(Economics::RPStatic(), 20.0f);
    // Collection survives a restart and a wrap back to this day.
    q = Restart();
    // The clock has not moved, so the new system is on day 1 again and takes the collected flag
    // from the stored record.
    EXPECT_TRUE(q->CurrentPack()->Quests[0].IsCollected);
    EXPECT_FALSE(q->Collect(0));
    EXPECT_EQ(Economics::DollarsStatic(), 1300.0f);
}

// Collect refuses while there is nobody to pay and leaves the quest uncollected, so the reward is
// not lost. The DrownCar report belongs to day 2 and has no match in day 1.
TEST_F(QuestTest, WithoutEconomicsTheRewardWaits) {
    auto* q = MakeQuests(ThreeDays());
    q->LogEvent(Action::DrownCar, 1);
    q->LogEvent(Action::CollectRP, 10);
    EXPECT_FALSE(q->Collect(0));
    EXPECT_FALSE(q->CurrentPack()->Quests[0].IsCollected);
    EXPECT_EQ(engine::Log::CountContaining("no Economics to pay"), 1);
}

TEST_F(QuestTest, PackFileLeavesOutBrokenQuestsAndAMissingDayWrapsToOne) {
    std::string dir = testsupport::TempDir("quests");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // system reads it.
    std::ofstream(dir + "/packs.json") << R"({"packs":[
      {"Day":1,"Quests":[
        {"NameKey":"good","Reward":{"Currency":"RP","Reward":50},"Mission":{"Action":"CollectRP","TargetProgress":5}},
        {"NameKey":"no_mission","Reward":{"Currency":"Dollars","Reward":50}},
        {"Reward":{"Currency":"Dollars","Reward":50},"Mission":{"Action":"DrownCar","TargetProgress":1}},
        {"NameKey":"bad_action","Reward":{"Currency":1,"Reward":5},"Mission":{"Action":"Dance","TargetProgress":1}}]},
      {"Day":2,"Quests":[{"NameKey":"d2","Reward":{"Currency":1,"Reward":5},"Mission":{"Action":5,"TargetProgress":1}}]},
      {"Day":4,"Quests":[]}]})";
    // The root must be set before the system comes up, because the file name given to it is
    // relative.
    engine::AssetDatabase::SetRoot(dir);
    auto* q = MakeQuests({}, "packs.json");
    ASSERT_NE(q->CurrentPack(), nullptr);
    // Only "good" survives of four. The log counts quests from 0, so "quest 1" is the second
    // entry. Currency and Action are accepted as a name or as a number, as day 2 shows.
    ASSERT_EQ(q->CurrentPack()->Quests.size(), 1u);
    EXPECT_EQ(q->CurrentPack()->Quests[0].Reward.Currency, Economics::Currency::RP);
    EXPECT_EQ(engine::Log::CountContaining("day 1, quest 1: missing \"Mission\"; left out"), 1);
    EXPECT_EQ(engine::Log::CountContaining("day 1, quest 2: missing \"NameKey\""), 1);
    EXPECT_EQ(engine::Log::CountContaining("day 1, quest 3: \"Mission\" needs a known \"Action\""), 1);
    // Day 2 has a pack; day 3 has none, so the day after 2 is 1 again.
    q->SetCurrentDay(2);
    EXPECT_EQ(q->CurrentDay(), 2);
    // The file does list a day 4, but a missing day leads to 1 and not to the next day that has a
    // pack.
    q->SetCurrentDay(3);
    EXPECT_EQ(q->CurrentDay(), 1);
}

TEST_F(QuestTest, NoPackForTheStoredDayIgnoresReports) {
    store->SetInt("Quests_CurrentDay", 2);
    auto* q = MakeQuests({{1, {MakeQuest("only", Action::CollectRP, 1, 1)}}});
    // Coming up with a stored day that has no pack leaves the current pack null, without falling
    // back to day 1 as SetCurrentDay does.
    EXPECT_EQ(q->CurrentPack(), nullptr);
    q->LogEvent(Action::CollectRP, 1);
    EXPECT_FALSE(store->HasKey("Quest_only"));
}

// A quest row through its three states, clicked like a player does.
TEST_F(QuestTest, RowShowsOpenWaitingAndCollectedQuests) {
    MakeEconomics();
    auto* q = MakeQuests(ThreeDays());
    auto* row = engine::SceneNode::Create("Row")->AddComponent<MissionUIRef>();
    auto* open = engine::SceneNode::Create("Open", row->Node());
    auto* done = engine::SceneNode::Create("Done", row->Node());
    auto label = [](const char* name, engine::SceneNode* parent) {
        return engine::SceneNode::Create(name, parent)->AddComponent<engine::Text>();
    };
    row->UnCompletedPanel.Reset(open);
    row->Name.Reset(label("Name", open));
    row->RewardCount.Reset(label("Reward", open));
    row->Progress.Reset(label("Progress", open));
    row->Bar.Reset(engine::SceneNode::Create("Bar", open)->AddComponent<engine::Image>());
    row->Completed.CompletedPanel.Reset(done);
    row->Completed.Progress.Reset(label("Progress", done));
    row->Completed.DollarsCountText.Reset(label("Dollars", done));
    row->Completed.RPCountText.Reset(label("RP", done));
    auto* button = row->Node()->AddComponent<engine::Button>();
    row->CollectButton.Reset(button);
    // Gives the scripts their first frame before the row is bound.
    Tick();

    row->Bind(0);
    EXPECT_EQ(row->Progress->Content, "0/10");
    EXPECT_EQ(row->RewardCount->Content, "300");
    EXPECT_EQ(row->Name->Content, "q_rp_a");
    button->Press();  // nothing to collect yet
    EXPECT_EQ(Economics::DollarsStatic(), 1000.0f);
    q->LogEvent(Action::CollectRP, 4);
    row->Refresh();
    // 4 of 10 fills the bar to 0.4.
    EXPECT_FLOAT_EQ(row->Bar->FillAmount(), 0.4f);

    q->LogEvent(Action::CollectRP, 10);
    row->Refresh();
    EXPECT_FALSE(open->ActiveSelf());
    EXPECT_TRUE(done->ActiveSelf());
    // Progress is now 4 + 10 = 14, but the row shows no more than the target.
    EXPECT_EQ(row->Completed.Progress->Content, "10/10");
    EXPECT_EQ(row->Completed.DollarsCountText->Content, "300");
    // The label of the currency that is not paid reads 0.
    EXPECT_EQ(row->Completed.RPCountText->Content, "0");

    button->Press();
    // The press alone redraws the row, with no Refresh call. A collected quest goes back to the
    // open panel, with a full bar and a word in place of the count.
    EXPECT_TRUE(open->ActiveSelf());
    EXPECT_FALSE(done->ActiveSelf());
    EXPECT_EQ(row->Progress->Content, "COMPLETED");
    EXPECT_FLOAT_EQ(row->Bar->FillAmount(), 1.0f);
    EXPECT_EQ(dollarsLabel->Content, "1300");
    button->Press();
    EXPECT_EQ(Economics::DollarsStatic(), 1300.0f);
}

// The shipped packs: seven days of three to five quests, each titled in English and German, and no
// quest key used twice (the key is the quest's identity in the save).
TEST(QuestPacks, ShippedPacksAreCompleteAndTranslated) {
    engine::Log::SetEcho(false);
    // No fixture runs here, so errors logged by earlier tests are cleared by hand before counting.
    engine::Log::Reset();
    auto packs = QuestSystem::LoadPacksFile(testsupport::AssetsDir() + "/quests/packs.json");
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
    ASSERT_GE(packs.size(), 7u);
    // Only de is switched; en checks the language a new Localizer starts with.
    platform::Localizer en(testsupport::AssetsDir() + "/lang"), de(testsupport::AssetsDir() + "/lang");
    ASSERT_TRUE(de.SetLanguage("de"));
    std::set<std::string> keys;
    for (size_t i = 0; i < packs.size(); ++i) {
        // Days must run from 1 without a gap and in file order, since a missing day would send the
        // player back to day 1 early.
        EXPECT_EQ(packs[i].Day, static_cast<int>(i) + 1);
        EXPECT_GE(packs[i].Quests.size(), 3u);
        EXPECT_LE(packs[i].Quests.size(), 5u);
        for (const Quest& q : packs[i].Quests) {
            // insert reports false in second when the key was already there.
            EXPECT_TRUE(keys.insert(q.NameKey).second) << q.NameKey;
            EXPECT_TRUE(en.HasTerm(q.NameKey)) << q.NameKey;
            EXPECT_TRUE(de.HasTerm(q.NameKey)) << q.NameKey;
            EXPECT_GT(q.Reward.Reward, 0) << q.NameKey;
        }
    }
    // Interface terms that no pack names, so the loop above does not reach them.
    for (const char* term : {"completed", "claim", "received", "dailyreward_day", "promo_received", "promo_not_found",
                             "quests_title", "daily_rewards_title", "promo_title", "promo_placeholder", "promo_apply",
                             "quest_tap_to_collect", "daily_button", "promo_button"}) {
        EXPECT_TRUE(en.HasTerm(term)) << term;
        EXPECT_TRUE(de.HasTerm(term)) << term;
    }
}

// What stands in the packs' place is refused at once with one error naming it; there are no quests.
TEST(QuestPacks, AFifoADeviceOrAnOversizedFileIsRefusedWithoutWaitingOrReading) {
    engine::Log::SetEcho(false);
    testsupport::HostileFiles files(engine::limits::AssetJsonBytes);
    for (const auto& c : files.Cases()) {
        // Cleared for each case, so the single error expected below belongs to this path alone.
        engine::Log::Reset();
        EXPECT_TRUE(QuestSystem::LoadPacksFile(c.Path).empty()) << c.Path;
        EXPECT_EQ(engine::Log::ErrorCount(), 1) << c.Path;
        EXPECT_EQ(engine::Log::CountContaining(c.Path + " " + c.Reason), 1) << c.Path;
    }
}
