// Crash, flight and drift values, RP pickups and the pickup counter.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "game/economy/Economics.h"
#include "game/economy/MoneyLootSaver.h"
#include "game/hazards/RespawnManager.h"
#include "game/modes/DamageEarn.h"
#include "game/modes/FlyEarn.h"
#include "game/modes/MoneyCollectSource.h"
#include "game/modes/RPCounter.h"
#include "ModesFixture.h"
#include "support/game/QuestCounter.h"

namespace {

using engine::SceneNode;

// Both helpers put the component on a node of its own, fill its scale table and then tick once, so
// the table is in place before the component's first frame. Impacts and flights are fed in by hand
// after that.
class ScoringTest : public ModesFixture {
protected:
    // The 99 entry for another map stands first on purpose: a lookup that took the first entry
    // instead of the one named MapName would give values far from those the tests expect.
    game::DamageEarn* MakeDamageEarn(float scale) {
        auto* d = SceneNode::Create("Scoring")->AddComponent<game::DamageEarn>();
        d->MoneyScales = {{"Elsewhere", {99, 99}}, {MapName, {scale, scale}}};
        Tick(1);
        return d;
    }
    game::FlyEarn* MakeFlyEarn(float scale) {
        auto* f = SceneNode::Create("Fly")->AddComponent<game::FlyEarn>();
        f->MoneyScales = {{MapName, scale}};
        Tick(1);
        return f;
    }
};

// With a scale of 1 the expected values follow impact / 80000: 3000 gives 0.0375 and 80000 gives
// 1. The steps depend on each other, since the running sum and the timers carry over from one
// impact to the next.
TEST_F(ScoringTest, CrashValuesFromImpacts) {
    auto* d = MakeDamageEarn(1);
    d->OnImpact(2999);
    EXPECT_FLOAT_EQ(d->LastDamage(), 0) << "below 3000 is no crash";
    d->OnImpact(3000);
    EXPECT_FLOAT_EQ(d->LastDamage(), 0.0375f) << "0.375 × r / 10 goes into the window";
    EXPECT_EQ(d->LastShown(), -1) << "nothing shown until the sum passes 1";
    // Alone, this hit would be worth 2.8e6 / 80000 = 35, so a value still at 0.0375 shows that it
    // was dropped whole and not queued or added.
    d->OnImpact(2.8e6f);
    EXPECT_FLOAT_EQ(d->LastDamage(), 0.0375f) << "0.4 s later: still inside the 0.5 s cool-down";
    RunFor(0.5);
    // Uncapped, this would be 6e6 / 80000 = 75, well above the cap, so 35 can only come from the
    // limit.
    d->OnImpact(6e6f);
    EXPECT_FLOAT_EQ(d->LastDamage(), 35) << "capped at 350 × r; no window was open, so a new sum";
    EXPECT_EQ(d->LastShown(), 35);
    EXPECT_EQ(game::StuntPopup::LastValue(), "35");
    EXPECT_EQ(game::StuntPopup::LastTitle(), "crash");
    // 0.6 s is past the 0.5 s cool-down but inside the 3 s window, so the next hit counts and
    // joins the sum: 35 + 0.0375.
    RunFor(0.6);
    d->OnImpact(3000);
    EXPECT_FLOAT_EQ(d->LastDamage(), 35.0375f) << "added to the open window";
    RunFor(3.1);
    d->OnImpact(80000);
    EXPECT_FLOAT_EQ(d->LastDamage(), 1) << "after the 3 s window a new sum starts";
    EXPECT_EQ(d->LastShown(), 35) << "a sum of exactly 1 is not shown";
}

// The same impact is fed twice: right after OnRestart it is worth nothing, and 1.6 s later it
// gives 1e6 / 80000 = 12.5. The grace time after a respawn must therefore end within 1.6 s.
TEST_F(ScoringTest, TheRespawnsDropOntoTheSpotScoresNoCrash) {
    auto* respawn = SceneNode::Create("Respawn")->AddComponent<game::RespawnManager>();
    auto* d = MakeDamageEarn(1);
    respawn->OnRestart.Invoke();
    d->OnImpact(1e6f);
    EXPECT_FLOAT_EQ(d->LastDamage(), 0);
    RunFor(1.6);
    d->OnImpact(1e6f);
    EXPECT_FLOAT_EQ(d->LastDamage(), 12.5f);
}

// The tables name just another map, so no scale may be borrowed from it. At StuntPark's 3 per
// second the ten seconds in the air would be worth 30, and the impact is far above the 3000
// threshold.
TEST_F(ScoringTest, AMapWithoutAScaleEntryScoresNoCrashesAndNoFlights) {
    auto* d = SceneNode::Create("Scoring")->AddComponent<game::DamageEarn>();
    d->MoneyScales = {{"StuntPark", {20, 30}}};
    auto* f = SceneNode::Create("Fly")->AddComponent<game::FlyEarn>();
    f->MoneyScales = {{"StuntPark", 3}};
    Tick(1);
    d->OnImpact(1e6f);
    EXPECT_FALSE(d->HasScale());
    EXPECT_FLOAT_EQ(d->LastDamage(), 0);
    f->Step(false, 10);
    EXPECT_FLOAT_EQ(f->LastFly(), 0);
}

TEST_F(ScoringTest, FlightsAreReportedRoundedToEvenWhenWorthTwoOrMore) {
    testsupport::QuestCounter quests;
    auto* f = MakeFlyEarn(1);
    int flown = 0;
    struct Case {
        float seconds;
        int stunts;
        int reported;
    };
    int stunts = 0;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 gives 3. The 1.9
    // case would round to 2, yet it must not count, so the limit is tested before rounding. It
    // also comes before 2.51 to show that a dropped flight leaves nothing behind: 1.9 + 2.51 would
    // be reported as 4.
    for (Case c : {Case{2.5f, 1, 2}, Case{3.5f, 1, 4}, Case{1.9f, 0, 0}, Case{2.51f, 1, 3}}) {
        SCOPED_TRACE(c.seconds);
        // The popup's last title is static and would otherwise still hold the previous flight's,
        // which would break the check for the 1.9 case.
        game::StuntPopup::Reset();
        f->Step(false, c.seconds);
        EXPECT_EQ(game::StuntPopup::LastTitle().empty(), c.stunts == 0) << "the popup shows flights worth 2 or more";
        // The first argument tells whether the car is on the ground. This short grounded step ends
        // the flight, and the stunt is counted here, not while the car is in the air.
        f->Step(true, 0.016f);
        // Stunts() and the quest count run on through the loop, so the expected values are totals
        // too: the quest reads 2, then 6, then 9.
        stunts += c.stunts;
        EXPECT_EQ(f->Stunts(), stunts);
        if (c.stunts) {
            EXPECT_EQ(f->LastStunt(), c.reported);
            flown += c.reported;
            EXPECT_EQ(quests.Count(game::MissionInfo::ActionType::FlyTotal), flown) << "the FlyTotal quest advances by the value";
        }
    }
}

// No grounded step is fed, so EndFlight alone has to report the flight: 1 s at a scale of 3 is
// worth 3. LastFly back at 0 means that the same airtime can't be paid again.
TEST_F(ScoringTest, AHitEndsAFlightInTheAir) {
    auto* f = MakeFlyEarn(3);
    f->Step(false, 1);
    f->EndFlight();
    EXPECT_EQ(f->Stunts(), 1);
    EXPECT_EQ(f->LastStunt(), 3);
    EXPECT_FLOAT_EQ(f->LastFly(), 0);
}

TEST_F(ScoringTest, PickupsPayOnceAreRememberedAndLogTheirMilestones) {
    testsupport::QuestCounter quests;
    auto* parent = SceneNode::Create("Pickups");
    std::vector<game::MoneyCollectSource*> pickups;
    // All eleven share one parent because a pickup is remembered by its index among its siblings,
    // here 0 to 10.
    for (int i = 0; i < 11; ++i) pickups.push_back(SceneNode::Create("RP", parent)->AddComponent<game::MoneyCollectSource>());
    Tick(1);
    for (int i = 0; i < 9; ++i) pickups[static_cast<size_t>(i)]->PlayAudio();
    pickups[0]->PlayAudio();  // a second shape of the same car
    EXPECT_FLOAT_EQ(game::Economics::RPStatic(), 9);
    EXPECT_EQ(quests.Count(game::MissionInfo::ActionType::CollectRP), 9);
    // Events logged up to now are dropped, so the single one expected below must come from the
    // tenth pickup.
    events.clear();
    pickups[9]->PlayAudio();
    ASSERT_EQ(events.size(), 1u);
    // The quotes are part of the search text, so a longer event name that merely contains this one
    // doesn't match.
    EXPECT_NE(events[0].find("\"player_collect_10rp\""), std::string::npos) << events[0];
    pickups[10]->PlayAudio();
    EXPECT_EQ(events.size(), 1u) << "the 11th pickup logs nothing";
    EXPECT_FALSE(pickups[10]->Node()->ActiveSelf());
    EXPECT_TRUE(game::MoneyLootSaver::Contains(MapName, 10));

    // The same map loaded again: collected pickups start hidden, by their index among siblings.
    auto* again = SceneNode::Create("Pickups2");
    std::vector<game::MoneyCollectSource*> fresh;
    // One more than before: index 11 was never collected and must stay visible, while index 3 was
    // collected under the first parent.
    for (int i = 0; i < 12; ++i) fresh.push_back(SceneNode::Create("RP", again)->AddComponent<game::MoneyCollectSource>());
    Tick(1);
    EXPECT_FALSE(fresh[3]->Node()->ActiveSelf());
    EXPECT_TRUE(fresh[11]->Node()->ActiveSelf());
}

TEST_F(ScoringTest, PickupsSpinAndStartOverAtHalfATurn) {
    auto* p = SceneNode::Create("RP")->AddComponent<game::MoneyCollectSource>();
    RunFor(1);
    // The turn rate is 50 degrees a second, so the tolerance of 1.5 degrees allows for 0.03 s of
    // frame timing.
    EXPECT_NEAR(p->Node()->LocalEulerAngles().y, 50, 1.5f);
    RunFor(2.7);  // 185 degrees: it passed 180 and started over
    EXPECT_LT(p->Node()->LocalEulerAngles().y, 10);
}

// Pickups in step share one worked-out turn a frame; one out of step (turned in the map's data,
// or entering on a later frame) must still spin exactly as it would on its own.
TEST_F(ScoringTest, PickupsOutOfStepSpinExactlyAsAlone) {
    const engine::Quat tilted = engine::math::Euler(30, 100, 0);
    // Gives the reference result: one pickup spinning with no other beside it. The node is
    // destroyed and a tick run before returning, so that it is gone when the next pickup is made.
    auto spinAlone = [&](const engine::Quat& start, int frames) {
        auto* p = SceneNode::Create("RP")->AddComponent<game::MoneyCollectSource>();
        p->Node()->SetLocalRotation(start);
        for (int i = 0; i < frames; ++i) Tick(1);
        const engine::Quat q = p->Node()->LocalRotation();
        engine::SceneNode::Destroy(p->Node());
        Tick(1);
        return q;
    };
    const engine::Quat plainAlone = spinAlone(engine::Quat(1, 0, 0, 0), 300);
    const engine::Quat tiltedAlone = spinAlone(tilted, 300);
    // 150 frames, because the late pickup below enters at frame 150 of 300 and gets the ticks from
    // 150 to 299.
    const engine::Quat lateAlone = spinAlone(engine::Quat(1, 0, 0, 0), 150);

    auto* plain = SceneNode::Create("RP")->AddComponent<game::MoneyCollectSource>();
    auto* plain2 = SceneNode::Create("RP")->AddComponent<game::MoneyCollectSource>();
    auto* turned = SceneNode::Create("RP")->AddComponent<game::MoneyCollectSource>();
    turned->Node()->SetLocalRotation(tilted);
    game::MoneyCollectSource* late = nullptr;
    for (int i = 0; i < 300; ++i) {
        // Created before this frame's tick, so frame 150 already counts as its first.
        if (i == 150) late = SceneNode::Create("RP")->AddComponent<game::MoneyCollectSource>();
        Tick(1);
    }
    // Compares bit patterns instead of using a tolerance: a shared turn that differs from the one
    // worked out alone by a single rounding step has to fail.
    auto bits = [](const engine::Quat& q) {
        return std::array<uint32_t, 4>{std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
                                       std::bit_cast<uint32_t>(q.z), std::bit_cast<uint32_t>(q.w)};
    };
    EXPECT_EQ(bits(plain->Node()->LocalRotation()), bits(plainAlone));
    EXPECT_EQ(bits(plain2->Node()->LocalRotation()), bits(plainAlone));
    EXPECT_EQ(bits(turned->Node()->LocalRotation()), bits(tiltedAlone));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(bits(late->Node()->LocalRotation()), bits(lateAlone));
    // Were these two equal, the check on the late pickup would also pass if it had wrongly copied
    // the turn of the others.
    EXPECT_NE(bits(plainAlone), bits(lateAlone)) << "the late one is out of step";
}

// The StuntPark entry must not leak into the Rings count, and a map with nothing saved reads 0
// instead of an empty text.
TEST_F(ScoringTest, CounterShowsCollectedOfMaximumPerMap) {
    for (int i = 0; i < 3; ++i) game::MoneyLootSaver::Add({"Rings", i});
    game::MoneyLootSaver::Add({"StuntPark", 0});
    EXPECT_EQ(game::RPCounter::CountText({"Rings", 12, {}}), "3/12");
    EXPECT_EQ(game::RPCounter::CountText({"Trampoline", 12, {}}), "0/12");
}

}  // namespace
