// Ring and trampoline records, the record counter and the ski-line reward's ownership check.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/hazards/RespawnManager.h"
#include "game/modes/RecordCounter.h"
#include "game/modes/RingRecordManager.h"
#include "game/modes/SkiLineReward.h"
#include "game/modes/TrampolineRecordManager.h"
#include "ModesFixture.h"

namespace {

using engine::SceneNode;

class RecordsTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        // The record managers start a new run on this object's OnRestart, so it exists before they
        // do.
        respawn = SceneNode::Create("Respawn")->AddComponent<game::RespawnManager>();
        auto* car = SceneNode::Create("Car");
        car->Tag = "Player";
        // The shape sits on a child while the tag is on the root, so a trigger has to look up to
        // the root to recognise the player.
        playerShape = SceneNode::Create("Body", car)->AddComponent<engine::BoxCollider>();
        otherShape = SceneNode::Create("AICar")->AddComponent<engine::BoxCollider>();
    }
    // Makes n markers, each on its own node. Call it before the Tick that starts the manager, so
    // that the manager finds them.
    template <class Trigger>
    std::vector<Trigger*> Markers(int n) {
        std::vector<Trigger*> out;
        for (int i = 0; i < n; ++i) out.push_back(SceneNode::Create("Marker")->template AddComponent<Trigger>());
        return out;
    }
    game::RespawnManager* respawn = nullptr;
    engine::BoxCollider* playerShape = nullptr;
    engine::BoxCollider* otherShape = nullptr;
};

TEST_F(RecordsTest, ARingCountsOncePerRunForThePlayerOnlyAndTheBestRunIsStored) {
    auto* manager = SceneNode::Create("Records")->AddComponent<game::RingRecordManager>();
    auto rings = Markers<game::RingTrigger>(3);
    Tick(1);
    rings[0]->OnTriggerEnter(*otherShape);
    // This shape is its own root and has no tag.
    EXPECT_EQ(manager->CurrentRecord(), 0) << "a car whose root is not tagged Player";
    rings[0]->OnTriggerEnter(*playerShape);
    rings[0]->OnTriggerEnter(*playerShape);
    rings[1]->OnTriggerEnter(*playerShape);
    EXPECT_EQ(manager->CurrentRecord(), 2) << "the same ring twice counts once";
    // The store is written during the run, as soon as the count beats the record, and not at its
    // end.
    EXPECT_EQ(store->GetInt("RingRecord", 0), 2);

    // Stands in for a respawn: it clears the count of the run and lets the rings count again, but
    // keeps the record.
    respawn->OnRestart.Invoke();
    EXPECT_EQ(manager->CurrentRecord(), 0);
    EXPECT_EQ(manager->Record(), 2);
    rings[0]->OnTriggerEnter(*playerShape);
    EXPECT_EQ(manager->CurrentRecord(), 1) << "after a respawn a ring counts again";
    EXPECT_EQ(store->GetInt("RingRecord", 0), 2) << "a shorter run leaves the record";

    SceneNode::Destroy(rings[1]->Node());
    // Lets the destruction take effect. From here on rings[1] points to a component that is gone
    // and must not be used.
    Tick(1);
    respawn->OnRestart.Invoke();  // a destroyed ring is skipped
    EXPECT_EQ(manager->CurrentRecord(), 0);
}

TEST_F(RecordsTest, TheEighthTrampolineOfARunBeatsAStoredSeven) {
    // Stored before the manager starts, since it reads the record then.
    store->SetInt("RampRecord", 7);
    auto* manager = SceneNode::Create("Records")->AddComponent<game::TrampolineRecordManager>();
    auto pads = Markers<game::TrampolineTrigger>(8);
    Tick(1);
    for (int i = 0; i < 7; ++i) pads[static_cast<size_t>(i)]->OnTriggerEnter(*playerShape);
    // Seven pads only equal the stored 7. A check for "at least" would not show here, as it would
    // write the same number; the eighth pad is the first to change it.
    EXPECT_EQ(store->GetInt("RampRecord", 0), 7);
    pads[7]->OnTriggerEnter(*playerShape);
    EXPECT_EQ(manager->CurrentRecord(), 8);
    EXPECT_EQ(manager->Record(), 8);
    EXPECT_EQ(store->GetInt("RampRecord", 0), 8);
    // The default of -1 shows that the ring key was not written at all, not even with 0.
    EXPECT_EQ(store->GetInt("RingRecord", -1), -1) << "the two tracks keep their own keys";
}

TEST_F(RecordsTest, RecordCounterShowsBothStoredRecords) {
    auto* node = SceneNode::Create("Records UI");
    auto* counter = node->AddComponent<game::RecordCounter>();
    counter->RampsRecordText.Reset(SceneNode::Create("Ramps", node)->AddComponent<engine::Text>());
    counter->RingsRecordText.Reset(SceneNode::Create("Rings", node)->AddComponent<engine::Text>());
    // Written before the first frame, when the counter fills its labels. The ramp key is left
    // absent and so reads as 0.
    store->SetInt("RingRecord", 5);
    Tick(1);
    EXPECT_EQ(counter->RampsRecordText->Content, "record: 0");
    EXPECT_EQ(counter->RingsRecordText->Content, "record: 5");
}

TEST_F(RecordsTest, SkiLineRewardHidesOnceTheItemIsOwned) {
    EXPECT_FALSE(game::SkiLineReward::IsOwned()) << "no saved garage list";
    game::UniversalItem other;
    other.Name = "wheels";
    other.IsBought = true;
    // The saved list now exists but has no "sky" entry, the one that decides ownership; a bought
    // item of another name does not count.
    game::UniversalTuningSaver::SaveItems({other}, "Garage", "");
    EXPECT_FALSE(game::SkiLineReward::IsOwned()) << "a list without the item";
    game::UniversalItem sky;
    sky.Name = "sky";
    // Being in the list is not enough: this entry is present but not bought, so the reward stays
    // visible.
    game::UniversalTuningSaver::SaveItems({other, sky}, "Garage", "");
    auto* shown = SceneNode::Create("SkiLine")->AddComponent<game::SkiLineReward>();
    Tick(1);
    EXPECT_TRUE(shown->Node()->ActiveSelf()) << "not bought yet";
    // The purchase message goes out for other items too, so the name has to be compared before
    // hiding.
    shown->OnItemBuy("wheels");
    EXPECT_TRUE(shown->Node()->ActiveSelf());
    // Hides at once on the message alone; the saved list still says that the item is not bought.
    shown->OnItemBuy("sky");
    EXPECT_FALSE(shown->Node()->ActiveSelf());

    sky.IsBought = true;
    game::UniversalTuningSaver::SaveItems({other, sky}, "Garage", "");
    // The other way to hide: no purchase message is sent, so the new object has to read the saved
    // list when it starts.
    auto* hidden = SceneNode::Create("SkiLine2")->AddComponent<game::SkiLineReward>();
    Tick(1);
    EXPECT_FALSE(hidden->Node()->ActiveSelf());
}

}  // namespace
