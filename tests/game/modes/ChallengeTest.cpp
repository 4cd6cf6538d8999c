// The challenge frame and the five challenges on small hand-built scenes: no car, no ragdoll; the
// driver's body and contacts are stood in where a rule needs them.
#include <array>
#include <memory>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/data/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/economy/EconomyFixture.h"
#include "game/economy/EconomyTypes.h"
#include "game/economy/MissionUIRef.h"
#include "game/economy/QuestSystem.h"
#include "game/modes/BarrelJumpManager.h"
#include "game/modes/BasketballManager.h"
#include "game/modes/FootballManager.h"
#include "game/modes/HighJumpManager.h"
#include "game/modes/RaceBeginScreen.h"
#include "game/modes/RecordUIManager.h"
#include "game/modes/SkiJumpManager.h"
#include "support/game/QuestCounter.h"

using namespace game;
using Action = MissionInfo::ActionType;

namespace {

// A frame whose driver is thrown and whose body speed the test sets.
class StandInDriverManager : public GamemodeManager {
public:
    // Stands for a driver thrown from the car; the tests here leave it true, so just the speed
    // decides whether he rests.
    bool kicked = true;
    // A squared speed. 0.14 counts as lying still and 0.16 as moving, so the two values used by
    // the tests lie on either side of the limit.
    float sqrSpeed = 0.14f;

protected:
    // These three answers are what the rest watch asks about the driver, so the base class can be
    // run without a car or a ragdoll.
    bool HasDriver() const override { return true; }
    bool DriverKicked() const override { return kicked; }
    float DriverSqrSpeed() const override { return sqrSpeed; }
};

class ChallengeTest : public EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // The index is the layer number. 0, 3 and 9 are the numbers the tests give to ground,
        // limbs and barrels; layer 8, used for a car body, stays unnamed.
        std::array<std::string, engine::Layers::Count> names;
        names[0] = "Default";
        names[3] = "Ragdoll";
        names[9] = "Barrel";
        engine::Layers::SetNames(names);
    }

    // A shape on a layer, as the other side of a contact or a trigger entry.
    engine::BoxCollider* Shape(const char* name, int layer) {
        auto* n = engine::SceneNode::Create(name);
        n->Layer = layer;
        return n->AddComponent<engine::BoxCollider>();
    }
    // Fills in just the other side of the contact, which is what the handlers under test are given
    // to judge by. The handlers are called directly, so no physics step is needed.
    static engine::Collision Touch(engine::Collider* other) {
        engine::Collision c;
        c.Other = other;
        c.OtherNode = other->Node();
        return c;
    }
    // The manager reached through RecordUIManager::Instance() in the ring test is the one made
    // here, so the panel has to exist before a ring scores.
    RecordUIManager* MakeRecordPanel() {
        auto* n = engine::SceneNode::Create("Record Panel");
        auto* group = n->AddComponent<engine::CanvasGroup>();
        // Starts hidden, so a later alpha above 0 comes from the panel's own fading.
        group->Alpha = 0;
        auto* r = n->AddComponent<RecordUIManager>();
        r->RecordText.Reset(engine::SceneNode::Create("Best", n)->AddComponent<engine::Text>());
        r->ResultText.Reset(engine::SceneNode::Create("Now", n)->AddComponent<engine::Text>());
        r->NewBestLabel.Reset(engine::SceneNode::Create("New Best", n));
        return r;
    }
    // Real time, which runs on while the time scale is 0, so waits can be measured across a pause.
    double Now() const { return engine::Time::RealtimeSinceStartup(); }
};

// --- the rest watch ----------------------------------------------------------------------------

TEST_F(ChallengeTest, DriverLyingStillFiveSecondsRestartsAndMovingStartsTheCountAgain) {
    auto* m = engine::SceneNode::Create("Frame")->AddComponent<StandInDriverManager>();
    // Two frames let the manager start and notice that the driver lies still.
    Tick(2);
    const double still = Now();
    // 4 s is short of the 5 s delay, so the count is running but has not ended.
    RunFor(4.0);
    EXPECT_EQ(m->Restarts(), 0);
    m->sqrSpeed = 0.16f;  // a twitch at second 4
    Tick();
    // A restart time of 0 means that no countdown is running; one frame of movement is enough to
    // clear it.
    EXPECT_EQ(m->RestartTime(), 0);
    m->sqrSpeed = 0.14f;
    const double settled = Now();
    while (m->Restarts() == 0 && Now() < still + 20) Tick();
    EXPECT_EQ(m->Restarts(), 1);
    // Measured from the second rest, not the first: without the reset the restart would come about
    // 1 s after settling. Two frames of 1/60 s are allowed, as the watch looks once per frame.
    EXPECT_NEAR(Now() - settled, GamemodeManager::RestDelay, 2.0 / 60.0);
    // The restart must leave the game running at normal speed.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(ChallengeTest, PauseDuringTheCountdownClearsItAndResumingCountsFiveSecondsAgain) {
    auto* m = engine::SceneNode::Create("Frame")->AddComponent<StandInDriverManager>();
    Tick(2);
    RunFor(3.0);
    // Makes sure that there is a countdown for the pause to clear.
    ASSERT_GT(m->RestartTime(), 0);
    engine::Time::SetTimeScale(0);
    // 3 s before the pause and 4 s in it make 7 s, more than the delay. A countdown that ran on in
    // real time would have restarted by now.
    RunFor(4.0);
    EXPECT_EQ(m->RestartTime(), 0);
    engine::Time::SetTimeScale(1);
    const double resumed = Now();
    while (m->Restarts() == 0 && Now() < resumed + 10) Tick();
    // The full delay counts from the resume; the 3 s before the pause are lost.
    EXPECT_NEAR(Now() - resumed, GamemodeManager::RestDelay, 2.0 / 60.0);
}

// Both managers see a driver at rest, so without the check for the current one the attempt would
// be restarted twice.
TEST_F(ChallengeTest, OnlyTheCurrentOfTwoManagersRestartsAndAZoneHandsTheWatchOn) {
    auto* first = engine::SceneNode::Create("First")->AddComponent<StandInDriverManager>();
    auto* second = engine::SceneNode::Create("Second")->AddComponent<StandInDriverManager>();
    Tick(2);
    // The manager created last has become the current one, so the first is turned down.
    EXPECT_FALSE(first->RestartAfterAWhile());
    EXPECT_TRUE(second->RestartAfterAWhile());
    RunFor(5.5);
    EXPECT_EQ(first->Restarts(), 0);
    EXPECT_EQ(second->Restarts(), 1);

    // Taking over moves the watch at once: the second manager is refused without a frame in
    // between.
    first->MakeCurrent();
    EXPECT_EQ(GamemodeManager::Active(), first);
    EXPECT_FALSE(second->RestartAfterAWhile());
    RunFor(5.5);
    EXPECT_EQ(first->Restarts(), 1);
    // Still 1: the second manager did not restart again while the first was current.
    EXPECT_EQ(second->Restarts(), 1);
}

// --- the record display and the stored record ---------------------------------------------------

TEST_F(ChallengeTest, RecordPanelTextsFadesAndHidesAtItsOwnSpeed) {
    RecordUIManager* r = MakeRecordPanel();
    Tick();
    r->UpdateText(12, 7, "m");
    EXPECT_EQ(r->RecordText->Content, "12 m");
    EXPECT_EQ(r->ResultText->Content, "7 m");
    r->UpdateText(12, 7, "");
    EXPECT_EQ(r->RecordText->Content, "12 ");
    EXPECT_EQ(r->ResultText->Content, "7 ");

    // Setting the texts alone does not bring the panel up.
    EXPECT_FALSE(r->IsCanvasGroupActive());
    // The last argument asks the panel to hide itself again after a while.
    r->DisplayRecord(1, 2, true);
    // Fading in takes about half a second, so after 0.6 s the panel is fully visible.
    RunFor(0.6);
    EXPECT_FLOAT_EQ(r->Group()->Alpha, 1.0f);
    RunFor(1.0);  // shown for 1 s of game time, then half a second of fading
    EXPECT_FALSE(r->IsCanvasGroupActive());

    // Without the automatic hide the panel stays up until HideRecord is called.
    r->DisplayRecord(3, 2, false);
    r->MarkNewBest();
    RunFor(0.6);
    r->HideRecord(10);  // always at speed 2
    RunFor(0.25);
    // At speed 2 a quarter of a second takes off 2 * 0.25 = 0.5, which leaves 0.5. At the speed of
    // 10 that was passed in, the panel would already be gone.
    EXPECT_NEAR(r->Group()->Alpha, 0.5f, 0.05f);
    // The new-best label goes as soon as hiding begins, while the panel is still half visible.
    EXPECT_FALSE(r->ShowsNewBest());
}

TEST_F(ChallengeTest, RecordReadsZeroWhenAbsentRisesOnlyAboveAndIsStoredAtOnce) {
    ChallengeRecord record("TestRecord");
    EXPECT_EQ(record.Get(), 0);
    // An absent record reads as 0 and a result has to be strictly above the record, so 0 does not
    // count.
    EXPECT_FALSE(record.Raise(0)) << "a result of 0 is no new best";
    EXPECT_TRUE(record.Raise(7));
    // The default of -1 tells a value really written from an absent key. No save call or frame is
    // needed in between.
    EXPECT_EQ(store->GetInt("TestRecord", -1), 7);
    EXPECT_FALSE(record.Raise(7));
    EXPECT_FALSE(record.Raise(3));
    // A second object with the same key reads the value back, so the record lives in the store and
    // not in the object.
    EXPECT_EQ(ChallengeRecord("TestRecord").Get(), 7);
}

// --- barrels -----------------------------------------------------------------------------------

class BarrelTest : public ChallengeTest {
protected:
    void Build(int count) {
        // The counter is created before the manager, so it is listening when the first quest
        // action is reported.
        quests = std::make_unique<testsupport::QuestCounter>();
        auto* wall = engine::SceneNode::Create("Wall");
        for (int i = 0; i < count; ++i) {
            auto* b = engine::SceneNode::Create("Barrel", wall);
            b->Layer = 9;
            // Barrel i stands at (i, 1, 0). This is the pose that Reset has to restore.
            b->SetPosition({static_cast<float>(i), 1, 0});
            b->AddComponent<engine::RigidBody>();
            barrels.push_back(b->AddComponent<engine::BoxCollider>());
        }
        m = engine::SceneNode::Create("Barrel Manager")->AddComponent<BarrelJumpManager>();
        // The list is filled before the first frame, because the manager sets up one trigger per
        // barrel when it starts. Triggers()[i] then belongs to barrel i.
        for (auto* c : barrels) m->Barrels.emplace_back(c);
        ground = Shape("Ground", 0);
        limb = Shape("Limb", 3);
        Tick(2);
    }
    // Plays a barrel hitting the ground by calling its handler. Build must have run, and i must be
    // below the count given to it.
    void Fall(int i) { m->Triggers()[static_cast<size_t>(i)]->OnContactEnter(Touch(ground)); }

    // Gives -1 until Build has made the counter, which no real count can equal.
    int Reported() const { return quests ? quests->Count(Action::HitBarrelsWithDriver) : -1; }

    std::unique_ptr<testsupport::QuestCounter> quests;
    std::vector<engine::BoxCollider*> barrels;
    BarrelJumpManager* m = nullptr;
    engine::BoxCollider* ground = nullptr;
    engine::BoxCollider* limb = nullptr;
};

TEST_F(BarrelTest, BarrelsCountOnceOnTheGroundAndRaiseTheRecordOnlyAboveIt) {
    // Stored before Build, so the manager starts with a record of 20 to beat.
    store->SetInt(BarrelJumpManager::RecordKey, 20);
    Build(4);
    m->Triggers()[3]->OnContactEnter(Touch(limb));  // the driver alone knocks nothing over
    EXPECT_EQ(m->Result(), 0);
    Fall(0);
    Fall(0);  // the same barrel again
    Fall(1);
    Fall(2);
    EXPECT_EQ(m->Result(), 3);
    // Each barrel is worth 10 points, so 3 barrels make 30, which beats 20 and is stored at once,
    // before the attempt ends.
    EXPECT_EQ(m->CurrentResult(), 30);
    EXPECT_EQ(store->GetInt(BarrelJumpManager::RecordKey), 30);

    m->Reset();
    Fall(0);
    Fall(1);
    // After the reset two barrels make 20, below 30, so the record stays.
    EXPECT_EQ(m->BestRecord(), 30);
}

TEST_F(BarrelTest, TheAttemptEndsFourSecondsAfterTheLastBarrelAndReportsTheCountOnce) {
    Build(4);
    Fall(0);
    Fall(1);
    Fall(2);
    // 3 s is inside the 4 s delay, so the fourth barrel still belongs to this attempt and starts
    // the wait afresh. The end comes about 7 s after the first three.
    RunFor(3.0);
    Fall(3);  // pushes the end on
    const double last = Now();
    while (m->Restarts() == 0 && Now() < last + 10) Tick();
    EXPECT_NEAR(Now() - last, BarrelJumpManager::EndDelay, 2.0 / 60.0);
    EXPECT_EQ(Reported(), 4);
    // 6 s is longer than the delay, so a countdown left running would end the attempt a second
    // time.
    RunFor(6.0);
    EXPECT_EQ(m->Restarts(), 1);
    EXPECT_EQ(Reported(), 4);
}

TEST_F(BarrelTest, ARespawnDuringTheCountdownPutsBarrelsBackAndEndsNothingLater) {
    Build(2);
    // Moved and turned as if knocked over, so that both position and rotation have something to
    // restore.
    barrels[0]->Node()->SetPositionAndRotation({5, 0.3f, 2}, glm::angleAxis(1.2f, engine::Vec3(1, 0, 0)));
    Fall(0);
    RunFor(1.0);
    m->Reset();  // as the respawn does after R
    EXPECT_EQ(barrels[0]->Node()->Position(), engine::Vec3(0, 1, 0));
    EXPECT_EQ(barrels[0]->Node()->Rotation(), engine::Quat(1, 0, 0, 0));
    // The body has to be left movable, or the next car could not knock the barrel over.
    EXPECT_FALSE(barrels[0]->Node()->GetComponent<engine::RigidBody>()->IsKinematic());
    EXPECT_TRUE(m->Triggers()[0]->Enabled());
    // 5 s outlasts the 4 s countdown that was under way. No restart and no report show that Reset
    // cancelled it and dropped the fallen barrel.
    RunFor(5.0);
    EXPECT_EQ(m->Restarts(), 0);
    EXPECT_EQ(Reported(), 0);
}

// --- hoops, goal and keepers -------------------------------------------------------------------

TEST_F(ChallengeTest, ARingScoresItsCountOncePerVisitOnlyForTheDriver) {
    testsupport::QuestCounter quests;
    MakeRecordPanel();
    auto* ring = Shape("Ring", 0);
    ring->IsTrigger = true;
    auto* m = engine::SceneNode::Create("Hoops")->AddComponent<BasketballManager>();
    // The last field is left empty: the manager puts the trigger there when it starts, which is
    // why the test reads it after two frames.
    m->Rings.push_back({engine::Ref<engine::Collider>(ring), 5, {}});
    Tick(2);
    auto* trigger = m->Rings[0].Trigger.Get();
    ASSERT_NE(trigger, nullptr);

    // Layer 8 is not the driver's layer, so the car passing through scores nothing.
    trigger->OnTriggerEnter(*Shape("Car Body", 8));
    EXPECT_EQ(m->BestRecord(), 0);
    trigger->OnTriggerEnter(*Shape("Limb", 3));
    trigger->OnTriggerEnter(*Shape("Other Limb", 3));  // the same flight, the same ring
    EXPECT_EQ(m->BestRecord(), 5);
    EXPECT_EQ(store->GetInt("BasketRecord"), 5);
    // The quest counts throws, not points: a ring worth 5 adds 1.
    EXPECT_EQ(quests.Count(Action::ThrowDriverBasket), 1);
    EXPECT_EQ(RecordUIManager::Instance()->ResultText->Content, "5 ");
    EXPECT_TRUE(RecordUIManager::Instance()->ShowsNewBest());
}

TEST_F(ChallengeTest, KeeperHitAndGoalInOneFlightBothScoreOnceAndTheKeeperFalls) {
    testsupport::QuestCounter quests;
    auto* gate = Shape("Gate Trigger", 0);
    gate->IsTrigger = true;
    auto* rig = engine::SceneNode::Create("Keeper Left");
    auto* animator = rig->AddComponent<engine::Animator>();
    auto* body = engine::SceneNode::Create("Keeper", rig)->AddComponent<engine::BoxCollider>();
    auto* m = engine::SceneNode::Create("Goal")->AddComponent<FootballManager>();
    m->Rings.push_back({engine::Ref<engine::Collider>(gate), 3, {}});
    // The keeper's body is listed like a ring, worth 5 against 3 for the goal, but its collider is
    // solid and scores by contact.
    m->Rings.push_back({engine::Ref<engine::Collider>(body), 5, {}});
    m->Keepers.push_back({engine::Ref<engine::Animator>(animator), KeeperSide::Left});
    Tick(3);
    EXPECT_TRUE(animator->GetBool("IsLeft"));
    EXPECT_FALSE(animator->GetBool("IsRight"));
    EXPECT_FALSE(animator->GetBool("IsLeftHalf"));
    // The test adds no Keeper itself; the manager has put it on the body's node at the start.
    auto* keeper = body->Node()->GetComponent<FootballManager::Keeper>();
    ASSERT_NE(keeper, nullptr);

    auto* limb = Shape("Limb", 3);
    keeper->OnContactEnter(Touch(limb));
    // The same flight touches the keeper twice, but it scores once.
    keeper->OnContactEnter(Touch(limb));
    m->Rings[0].Trigger->OnTriggerEnter(*limb);
    EXPECT_TRUE(animator->GetBool("Fall"));
    EXPECT_EQ(quests.Count(Action::HitGoalkeeper), 1);
    EXPECT_EQ(quests.Count(Action::ThrowDriverToSoccerGoal), 1);
    // Keeper and goal both count as a throw for this action too, on top of their own actions: 1 +
    // 1 = 2.
    EXPECT_EQ(quests.Count(Action::ThrowDriverBasket), 2);
    // The record is the better single score, 5, and not the sum of 5 and 3.
    EXPECT_EQ(m->BestRecord(), 5);
    EXPECT_EQ(store->GetInt("FootballRecord"), 5);
    EXPECT_EQ(store->GetInt("BasketRecord", -1), -1) << "the goal keeps its own record";
}

// --- heights and distances ---------------------------------------------------------------------

TEST_F(ChallengeTest, HeightsAndDistancesScoreToTheNearestIntegerTiesToEven) {
    auto* high = engine::SceneNode::Create("High")->AddComponent<HighJumpManager>();
    // The factor is 1.2: 12.5 * 1.2 = 15, and 10.4 * 1.2 = 12.48 becomes 12.
    EXPECT_EQ(high->Score(12.5f), 15);  // 15.0
    EXPECT_EQ(high->Score(10.4f), 12);  // 12.48
    // A factor of 1 allows exact halves. 2.5 goes to 2 and 3.5 to 4; rounding halves up would give
    // 3 for the first.
    high->LevelCoefficent = 1;
    EXPECT_EQ(high->Score(2.5f), 2);
    EXPECT_EQ(high->Score(3.5f), 4);
    EXPECT_EQ(high->Score(0.0f), 0);

    auto* ski = engine::SceneNode::Create("Ski")->AddComponent<SkiJumpManager>();
    // The distance is cut, not rounded: 137.9 - 100 = 37.9 gives 37.
    EXPECT_EQ(SkiJumpManager::WholeMetres(137.9f, 100.0f), 37);
    // The score starts from the cut metres: 37 * 1.2 = 44.4, so 44. Starting from 37.9 would give
    // 45.48 and so 45.
    EXPECT_EQ(ski->Score(37), 44);  // 44.4
    // A landing short of the start would be -1 m and is held at 0.
    EXPECT_EQ(SkiJumpManager::WholeMetres(99.0f, 100.0f), 0);
    EXPECT_EQ(ski->Metres(), 0) << "no driver counts nothing";
}

// --- the briefing ------------------------------------------------------------------------------

TEST_F(ChallengeTest, BriefingListsTodaysQuestsAndPaysAFinishedOneOnce) {
    // Rows are copied through the type registry.
    engine::RegisterEngineTypes();
    engine::RegisterUiTypes();
    RegisterEconomyTypes();
    MakeEconomics();
    auto* qsNode = engine::SceneNode::Create("Quest System");
    // Inactive while the component is added, so the system does not start before its packs are
    // filled in below.
    qsNode->SetActive(false);
    auto* qs = qsNode->AddComponent<QuestSystem>();
    Quest open, done;
    // The last two mission values are progress and target: 0 of 5 is still open, 1 of 1 is
    // finished and can be collected.
    open.NameKey = "q_open";
    open.Mission = {Action::CollectRP, 0, 5};
    open.Reward = {Economics::Currency::Dollars, 100};
    done.NameKey = "q_done";
    done.Mission = {Action::DrownCar, 1, 1};
    done.Reward = {Economics::Currency::Dollars, 250};
    qs->_packs = {{1, {open, done}}};
    qsNode->SetActive(true);

    // A row template like the scene's: a button with the row script and its labels.
    auto* rowTemplate = engine::SceneNode::Create("Row");
    rowTemplate->SetActive(false);
    auto* ref = rowTemplate->AddComponent<MissionUIRef>();
    ref->Progress.Reset(engine::SceneNode::Create("Progress", rowTemplate)->AddComponent<engine::Text>());
    ref->CollectButton.Reset(rowTemplate->AddComponent<engine::Button>());
    // The scene owns the template node, so this pointer's deleter does nothing; a normal one would
    // delete the node a second time.
    auto shared = std::shared_ptr<engine::SceneNode>(rowTemplate, [](engine::SceneNode*) {});

    auto* screenNode = engine::SceneNode::Create("Briefing");
    screenNode->AddComponent<engine::CanvasGroup>();
    auto* screen = screenNode->AddComponent<RaceBeginScreen>();
    screen->MissionsLayout.Reset(engine::SceneNode::Create("Quests", screenNode));
    screen->MissionDollarTemplate = shared;
    screen->MissionRPTemplate = shared;
    Tick(2);
    ASSERT_EQ(screen->Rows().size(), 2u);
    const float before = Economics::DollarsStatic();
    // Rows follow the order of the pack, so index 1 is the finished quest.
    auto* row = screen->Rows()[1].Get();
    // The row is copied from an inactive template, so it is switched on before its button is
    // pressed.
    row->Node()->SetActive(true);
    row->CollectButton->Press();
    // The second press comes before another frame can run, so the first one must mark the quest as
    // collected at once. Otherwise 500 would be paid.
    row->CollectButton->Press();
    EXPECT_EQ(Economics::DollarsStatic(), before + 250);
    // Collecting a reward must not start the race; only Continue does that.
    EXPECT_FALSE(screen->IsRaceStarted());
    screen->Continue();
    EXPECT_TRUE(screen->IsRaceStarted());
}

}  // namespace
