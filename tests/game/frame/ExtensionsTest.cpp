/*
 * Drives the helpers in Extensions and the Singleton base through a live engine whose clock moves
 * only by Tick and RunFor. Timers and fades are requested in one call and checked after a chosen
 * amount of time, so the order of request, tick and check is what each case proves. The clamping,
 * wrapping and rounding helpers need no frames and are checked by value.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/Extensions.h"
#include "game/frame/Singleton.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace game;

class ExtensionsTest : public testsupport::EngineFixture {};

namespace {
struct Host : SceneScript {};
// Counts SingletonReady calls, so a test can tell that the surviving instance was made ready
// exactly once.
struct Solo : Singleton<Solo> {
    int ready = 0;
    void SingletonReady() override { ++ready; }
};
}  // namespace

TEST_F(ExtensionsTest, TimerWaitsRealTimeEvenWhenPausedAndSwallowsFailures) {
    auto* host = SceneNode::Create("H")->AddComponent<Host>();
    Time::SetTimeScale(0);
    int fired = 0, after = 0;
    // The failing timer is started first with the same delay as the counting one; if its exception
    // escaped, `fired` would stay 0 or the host would end up disabled.
    Extensions::Timer(host, [&] { throw std::runtime_error("bad action"); }, 0.1f);
    Extensions::Timer(host, [&] { ++fired; }, 0.1f);
    Extensions::Timer(host, [&] { ++after; }, 0.0f);
    Tick(1, 0.0005f);  // less than the extra 0.001 s
    EXPECT_EQ(after, 0);
    // 0.0005 + 0.001 = 0.0015 s has now passed, beyond the 0.001 s that even a zero delay waits.
    Tick(1, 0.001f);
    EXPECT_EQ(after, 1);
    RunFor(0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(host->IsActiveAndEnabled());
}

TEST_F(ExtensionsTest, NextTickRunsAtEndOfFrame) {
    auto* host = SceneNode::Create("H")->AddComponent<Host>();
    int n = 0;
    Extensions::NextTick(host, [&] { ++n; });
    EXPECT_EQ(n, 0);
    Tick();
    EXPECT_EQ(n, 1);
}

TEST_F(ExtensionsTest, SecondFadeReplacesFirstAndInactiveGroupIsIgnored) {
    auto* g = SceneNode::Create("G")->AddComponent<CanvasGroup>();
    g->Alpha = 0.5f;
    g->BlocksRaycasts = false;
    Extensions::SmoothAppear(g, 2);
    Extensions::SmoothDisappear(g, 2);  // same frame: only this one runs
    RunFor(1.0);
    EXPECT_EQ(g->Alpha, 0.0f);
    EXPECT_FALSE(g->BlocksRaycasts);

    auto* off = SceneNode::Create("Off")->AddComponent<CanvasGroup>();
    off->Alpha = 0;
    off->Node()->SetActive(false);
    // A fade asked of an inactive group is dropped, not postponed: alpha stays 0 after the node is
    // switched on again.
    Extensions::SmoothAppear(off, 5);
    off->Node()->SetActive(true);
    RunFor(1.0);
    EXPECT_EQ(off->Alpha, 0.0f);
}

TEST_F(ExtensionsTest, FadeTakesOneOverSpeedSecondsOfRealTime) {
    auto* g = SceneNode::Create("G")->AddComponent<CanvasGroup>();
    g->Alpha = 0;
    Time::SetTimeScale(0);
    Extensions::SmoothAppear(g, 5);
    // At speed 5 the whole fade takes 1 / 5 = 0.2 s, so 0.1 s lands near 0.5; the wide bounds
    // absorb frame rounding.
    RunFor(0.1);
    EXPECT_GT(g->Alpha, 0.3f);
    EXPECT_LT(g->Alpha, 0.7f);
    RunFor(0.15);
    EXPECT_EQ(g->Alpha, 1.0f);
    EXPECT_TRUE(g->BlocksRaycasts);
}

TEST_F(ExtensionsTest, SecondSingletonRemovesItself) {
    auto* a = SceneNode::Create("A")->AddComponent<Solo>();
    SceneNode* bNode = SceneNode::Create("B");
    auto* b = bNode->AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), a);
    EXPECT_FALSE(b->IsAlive());
    EXPECT_TRUE(bNode->IsAlive());  // the component goes, not its node
    EXPECT_EQ(a->ready, 1);
}

TEST_F(ExtensionsTest, SmallRoutines) {
    // Both ends belong to the range, so 0 to 3 has four values: 4 wraps to 0 and 9 to 9 - 2 × 4 =
    // 1.
    EXPECT_EQ(Extensions::Repeat(-1, 0, 3), 3);
    EXPECT_EQ(Extensions::Repeat(4, 0, 3), 0);
    EXPECT_EQ(Extensions::Repeat(9, 0, 3), 1);
    EXPECT_EQ(Extensions::Repeat(1, 5, 7), 7);   // a range away from zero wraps within itself
    EXPECT_EQ(Extensions::Repeat(-9, 5, 7), 6);
    EXPECT_EQ(Extensions::Repeat(3, 4, 2), 4);   // empty range: min
    // Truncation would fail the 3.5 check, and rounding halves away from zero would fail this one.
    EXPECT_EQ(Extensions::ToInt(-2.5f), -2);
    EXPECT_EQ(Extensions::ToInt(3.5f), 4);
    EXPECT_EQ(Extensions::Clamp(5, 0, 2), 2);
    EXPECT_EQ(Extensions::Clamp(-5, 0, 2), 0);
    // A reversed range gives min for every value, above it or not.
    EXPECT_EQ(Extensions::Clamp(3, 2, 0), 2);
    EXPECT_EQ(Extensions::Clamp(1, 2, 0), 2);
    EXPECT_EQ(Extensions::Clamp(1.5f), 1);
    EXPECT_EQ(Extensions::Clamp(-0.5f), 0);
    EXPECT_EQ(Extensions::AbsClamp(-3), 1);
    SceneNode* p = SceneNode::Create("P");
    SceneNode* c = SceneNode::Create("C", p);
    EXPECT_TRUE(Extensions::CheckParent(c, p));
    EXPECT_FALSE(Extensions::CheckParent(p, p));  // the node itself does not count
}
