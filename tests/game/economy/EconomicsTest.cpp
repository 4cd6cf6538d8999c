/*
 * Checks the player's balance and what is stored next to it: collected pickups, tuning item lists
 * and the one-time upgrade of old saves. Stored figure and label are tested apart, because a
 * count-up stores the whole sum at once while the label follows over several engine steps. Balance
 * tests therefore tick in small steps to watch the label on its way. The upgrade tests write old
 * lists into the store first, then tick to run the upgrade.
 */
#include <gtest/gtest.h>

#include "game/economy/MoneyLootSaver.h"
#include "game/economy/OldSaveUpgrade.h"
#include "game/economy/UniversalTuningSaver.h"
#include "EconomyFixture.h"

using namespace game;
using Currency = Economics::Currency;

class EconomicsTest : public EconomyFixture {};

TEST_F(EconomicsTest, FreshInstallShowsDefaultsAndRefusesToGoBelowZero) {
    auto* e = MakeEconomics();
    Tick();
    EXPECT_EQ(dollarsLabel->Content, "1000");
    EXPECT_EQ(rpLabel->Content, "0");
    // Going to exactly zero is allowed; one dollar further is refused and leaves the balance as it
    // was.
    EXPECT_TRUE(e->AddDollars(-1000));
    EXPECT_EQ(e->Dollars(), 0.0f);
    EXPECT_EQ(dollarsLabel->Content, "0");
    EXPECT_FALSE(e->AddDollars(-1));
    EXPECT_FALSE(e->AddRP(-5, true));
    EXPECT_EQ(e->Dollars(), 0.0f);
    EXPECT_EQ(e->RP(), 0.0f);
    // Another script sees the same stored figures.
    EXPECT_EQ(store->GetFloat("Economics_BalanceDollars", -1), 0.0f);
}

TEST_F(EconomicsTest, SpendingChecksTheBalanceOfItsCurrency) {
    auto* e = MakeEconomics();
    e->SetRP(50);
    // The rows run in order on one balance, each starting from what the row before left. A price
    // of 1001 is refused at 1000 dollars, while the full 1000 is taken. An Ad price is refused
    // even at 0, and so is a negative price, since taking -10 would add 10.
    struct Case {
        Currency currency;
        float price;
        bool paid;
        float dollarsAfter, rpAfter;
    } cases[] = {
        {Currency::Dollars, 1001, false, 1000, 50}, {Currency::Dollars, 1000, true, 0, 50},
        {Currency::RP, 60, false, 0, 50},           {Currency::RP, 50, true, 0, 0},
        {Currency::Ad, 0, false, 0, 0},             {Currency::Dollars, -10, false, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(e->TrySpend(c.currency, c.price), c.paid) << c.price;
        EXPECT_EQ(e->Dollars(), c.dollarsAfter) << c.price;
        EXPECT_EQ(e->RP(), c.rpAfter) << c.price;
    }
    EXPECT_EQ(dollarsLabel->Content, "0");
}

TEST_F(EconomicsTest, LabelsRoundDownOnWritesAndCountUpsEndOnTheStoredBalance) {
    auto* e = MakeEconomics();
    Tick();
    e->SetDollars(1234.7f);
    EXPECT_EQ(dollarsLabel->Content, "1234");
    e->SetDollars(1084.7f);
    e->SmoothAddDollars(150);  // ticks at offsets 0 and 100
    EXPECT_FLOAT_EQ(e->Dollars(), 1234.7f);  // stored at once
    EXPECT_EQ(dollarsLabel->Content, "1084");  // the label waits for its ticks
    // Count-up ticks go to the higher dollar here, where SetDollars rounds down: 1084.7 + 100
    // shows as 1185, and the end, 1234.7, as 1235 instead of 1234.
    Tick(1, 0.003f);
    EXPECT_EQ(dollarsLabel->Content, "1185");
    Tick(1, 0.004f);
    EXPECT_EQ(dollarsLabel->Content, "1235");
    Tick(10, 0.01f);
    EXPECT_EQ(dollarsLabel->Content, "1235");
}

TEST_F(EconomicsTest, RPCountUpClampsAndNothingTicksForZero) {
    auto* e = MakeEconomics();
    Tick();
    e->SmoothAddRP(5);
    Tick(5, 0.01f);
    EXPECT_EQ(rpLabel->Content, "5");
    // The marker text stays as long as no tick writes the label. Taking 3 RP still lowers the
    // stored balance from 5 to 2, so a missing tick does not mean a missing change.
    rpLabel->Content = "unchanged";
    e->SmoothAddDollars(0);
    e->SmoothAddRP(-3);
    Tick(5, 0.01f);
    EXPECT_EQ(dollarsLabel->Content, "1000");
    EXPECT_EQ(rpLabel->Content, "unchanged");
    EXPECT_EQ(e->RP(), 2.0f);
}

TEST_F(EconomicsTest, TwoCountUpsNeverShowMoreThanIsStored) {
    auto* e = MakeEconomics();
    Tick();
    // Both sums are stored before the first tick, so 3000 is the limit from the start while two
    // overlapping count-ups write the same label. The maximum and the end together show that it
    // reaches 3000 without passing it.
    e->SmoothAddDollars(1000);
    e->SmoothAddDollars(1000);
    float most = 0;
    for (int i = 0; i < 40; ++i) {
        Tick(1, 0.002f);
        most = std::max(most, std::stof(dollarsLabel->Content));
        EXPECT_LE(std::stof(dollarsLabel->Content), e->Dollars());
    }
    EXPECT_EQ(most, 3000.0f);
    EXPECT_EQ(dollarsLabel->Content, "3000");
}

TEST_F(EconomicsTest, AHugeRewardCountsUpInLargerStepsToTheSameEnd) {
    MakeEconomics();
    Tick();
    // In steps of 100 this would need 100,000 ticks, so the step has to grow with the sum: the
    // label is still on its way after 2.5 s and done by 5.5 s. The end, 10,001,000, is below 2^24
    // (16,777,216), so a float holds it to the dollar.
    Economics::Instance()->SmoothAddDollars(10'000'000);
    RunFor(2.5, 0.05f);
    EXPECT_GT(std::stof(dollarsLabel->Content), 1000.0f);
    EXPECT_LT(std::stof(dollarsLabel->Content), 10'001'000.0f);
    RunFor(3.0, 0.05f);
    EXPECT_EQ(dollarsLabel->Content, "10001000");
}

TEST_F(EconomicsTest, CountUpStoppedByASceneChangeLeavesTheFinalBalance) {
    auto* e = MakeEconomics();
    Tick();
    e->SmoothAddDollars(5000);
    Tick(1, 0.003f);
    // Only the count-up is lost with the node. The 5000 were stored at the call, so 1000 + 5000 is
    // there for the next instance to show.
    engine::SceneNode::Destroy(e->Node());
    Tick(20, 0.01f);  // no tick may touch the destroyed label
    EXPECT_EQ(Economics::Instance(), nullptr);
    EXPECT_EQ(Economics::DollarsStatic(), 6000.0f);
    auto* next = MakeEconomics();
    Tick();
    EXPECT_EQ(next, Economics::Instance());
    EXPECT_EQ(dollarsLabel->Content, "6000");
}

TEST_F(EconomicsTest, RPWithoutTextUpdateKeepsTheLabelAndTheNewestInstanceWins) {
    auto* first = MakeEconomics();
    Tick();
    first->AddRP(1, false);
    EXPECT_EQ(rpLabel->Content, "0");
    EXPECT_EQ(first->RP(), 1.0f);
    // The label is written from the whole balance, so it now catches up with the 1 RP added
    // silently: 1 + 2 gives 3.
    first->AddRP(2, true);
    EXPECT_EQ(rpLabel->Content, "3");
    auto* second = MakeEconomics();
    EXPECT_EQ(Economics::Instance(), second);
    // Destroying the newest instance hands the role back to the older one still in the scene.
    engine::SceneNode::Destroy(second->Node());
    Tick();
    EXPECT_EQ(Economics::Instance(), first);
}

TEST_F(EconomicsTest, PickupsGroupByTheSceneOfTheirFirstRecord) {
    EXPECT_FALSE(MoneyLootSaver::LoadLoots().has_value());
    // An object without a loots member counts as no save, the same as a missing entry.
    store->SetString("Loot_Saved", "{}");
    EXPECT_FALSE(MoneyLootSaver::LoadLoots().has_value());
    MoneyLootSaver::SaveLoots({{"A", 3}, {"B", 1}, {"A", 5}});
    EXPECT_EQ(store->GetString("Loot_Saved"),
              R"({"loots":[{"SceneName":"A","SiblingIndex":3},{"SceneName":"B","SiblingIndex":1},{"SceneName":"A","SiblingIndex":5}]})");
    // A comes first because the first record is from A. The record saved after B's joins it there,
    // and the order inside the group stays 3, 5.
    auto sorted = MoneyLootSaver::LoadLootsSorted();
    ASSERT_EQ(sorted.size(), 2u);
    EXPECT_EQ(sorted[0].first, "A");
    EXPECT_EQ(sorted[0].second, (std::vector<MoneyLoot>{{"A", 3}, {"A", 5}}));
    EXPECT_EQ(sorted[1].first, "B");
    EXPECT_EQ(sorted[1].second, (std::vector<MoneyLoot>{{"B", 1}}));
    EXPECT_EQ(MoneyLootSaver::Add({"B", 7}), 4u);
    EXPECT_TRUE(MoneyLootSaver::Contains("B", 7));
    EXPECT_FALSE(MoneyLootSaver::Contains("C", 7));
}

TEST_F(EconomicsTest, ItemListsOfOneCarAndOfAllCarsAreSeparateEntries) {
    UniversalItem red, blue;
    red.Name = "Red";
    red.IsBought = red.IsSelected = true;
    blue.Name = "Blue";
    UniversalTuningSaver::SaveItems({red}, "Paint", "");
    UniversalTuningSaver::SaveItems({red, blue}, "Paint", "Van");
    EXPECT_TRUE(store->HasKey("UniversalTuning_Paint_"));
    EXPECT_TRUE(store->HasKey("UniversalTuning_Paint_Van"));
    EXPECT_EQ(UniversalTuningSaver::LoadItems("Paint", "").size(), 1u);
    auto van = UniversalTuningSaver::LoadItems("Paint", "Van");
    ASSERT_EQ(van.size(), 2u);
    EXPECT_EQ(van[0].Name, "Red");
    EXPECT_TRUE(van[0].IsBought && van[0].IsSelected);
    EXPECT_FALSE(van[1].IsBought || van[1].IsSelected);
    EXPECT_TRUE(UniversalTuningSaver::LoadItems("Wheels", "Van").empty());
    // Members in their stored order, enumerations as numbers.
    std::string text = store->GetString("UniversalTuning_Paint_");
    EXPECT_EQ(text.find(R"({"Items":[{"Name":"Red","Icon":"","Price":0,"Currency":1,"AdToWatch":0,"IsBought":true,)"
                        R"("IsSelected":true,"GarageData":{"CountryIcon":"")"),
              0u)
        << text;
    EXPECT_EQ(JsonListManager::FromJson(JsonListManager::ToJson({"a", "b"})), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(TuningSaver::LoadUsed().empty());
}

namespace {
// An install written by the old version: a car list with old names, paint lists with several selections.
void WriteOldSave(platform::PrefsStore& store) {
    store.SetString("UniversalTuning_Cars_",
                    R"({"Items":[{"Name":"zebra","IsBought":true,"IsSelected":false},)"
                    R"({"Name":"mule","IsBought":true,"IsSelected":true},{"Name":"ghost","IsBought":false}]})");
    // Red, the first paint, is unselected while the two others are selected, so the upgrade has to
    // change all three flags and its result cannot be mistaken for the old data.
    store.SetString("UniversalTuning_Paint_zebra",
                    R"({"Items":[{"Name":"Red","IsSelected":false},{"Name":"Blue","IsSelected":true},{"Name":"Gold","IsSelected":true}]})");
    store.SetString("UniversalTuning_Wheels_mule", R"({"Items":[{"Name":"Stock","IsSelected":false},{"Name":"Big","IsSelected":true}]})");
}
OldSaveUpgrade* MakeUpgrade() {
    auto* u = engine::SceneNode::Create("Upgrade")->AddComponent<OldSaveUpgrade>();
    // The keys are the middle part of the stored names, as in UniversalTuning_Paint_zebra. They
    // are set before the caller's tick, which runs the upgrade.
    u->garageSaveKey = "Cars";
    u->paintSaveKey = "Paint";
    u->wheelSaveKey = "Wheels";
    u->carNamesReplace = {{"zebra", "Hatchback"}, {"mule", "Pickup"}};
    return u;
}
std::vector<bool> Selected(const std::vector<UniversalItem>& items) {
    std::vector<bool> out;
    for (auto& i : items) out.push_back(i.IsSelected);
    return out;
}
}  // namespace

TEST_F(EconomicsTest, MigrationRenamesCarsAndSelectsTheFirstPaintAndWheelOnce) {
    WriteOldSave(*store);
    MakeUpgrade();
    Tick();
    auto cars = UniversalTuningSaver::LoadItems("Cars", "");
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(cars[0].Name, "Hatchback");
    EXPECT_EQ(cars[1].Name, "Pickup");
    EXPECT_EQ(cars[2].Name, "ghost");  // no replacement: kept
    EXPECT_TRUE(cars[1].IsSelected);
    // The per-car lists stay under the old names.
    EXPECT_EQ(Selected(UniversalTuningSaver::LoadItems("Paint", "zebra")), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Selected(UniversalTuningSaver::LoadItems("Wheels", "mule")), (std::vector<bool>{true, false}));
    EXPECT_FALSE(store->HasKey("UniversalTuning_Paint_Hatchback"));
    EXPECT_TRUE(store->GetBool("Save_Merge_Completed"));

    // A second run (the next start) leaves the player's later choices alone.
    WriteOldSave(*store);
    // The old lists are back in the store, but Save_Merge_Completed is still set and stops the
    // run, so zebra keeps its name and Blue and Gold both stay selected.
    MakeUpgrade();
    Tick();
    EXPECT_EQ(UniversalTuningSaver::LoadItems("Cars", "")[0].Name, "zebra");
    EXPECT_EQ(Selected(UniversalTuningSaver::LoadItems("Paint", "zebra")), (std::vector<bool>{false, true, true}));
}

TEST_F(EconomicsTest, MigrationWithoutTheOldCarOnlyMarksItselfDone) {
    // The list has no zebra. The upgrade then leaves mule's name alone, although there is a
    // replacement for it, and its wheel selection too, but still sets the flag.
    store->SetString("UniversalTuning_Cars_", R"({"Items":[{"Name":"mule"}]})");
    store->SetString("UniversalTuning_Wheels_mule", R"({"Items":[{"Name":"Stock"},{"Name":"Big","IsSelected":true}]})");
    MakeUpgrade();
    Tick();
    EXPECT_EQ(UniversalTuningSaver::LoadItems("Cars", "")[0].Name, "mule");
    EXPECT_EQ(Selected(UniversalTuningSaver::LoadItems("Wheels", "mule")), (std::vector<bool>{false, true}));
    EXPECT_TRUE(store->GetBool("Save_Merge_Completed"));
}
