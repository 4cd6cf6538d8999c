/*
 * Checks how routines started on a script are resumed, nested, stopped and ended. The host's
 * routines log a word after their waits, so the log shows how far each one got after a given
 * number of ticks or stretch of time. Handles and the scheduler's running count show whether a
 * routine is still alive, which the log alone cannot tell.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "support/EngineFixture.h"

using namespace engine;

class Routines : public testsupport::EngineFixture {};

namespace {
struct Host : SceneScript {
    std::vector<std::string> log;
    TimedRoutine Frames() {
        log.push_back("begin");
        co_await NextFrame();
        log.push_back("frame1");
        co_await NextFrame();
        log.push_back("frame2");
    }
    TimedRoutine GameWait(double s) {
        co_await Seconds(s);
        log.push_back("game");
    }
    TimedRoutine RealWait(double s) {
        co_await RealSeconds(s);
        log.push_back("real");
    }
    TimedRoutine Child() {
        co_await NextFrame();
        co_await NextFrame();
        log.push_back("child");
    }
    // Awaiting the child holds this routine until the child's last line has run, so "parent" must
    // follow "child".
    TimedRoutine Parent() {
        co_await Child();
        log.push_back("parent");
    }
    TimedRoutine Steps() {
        for (int i = 0; i < 3; ++i) {
            co_await NextPhysicsStep();
            log.push_back("step");
        }
    }
    TimedRoutine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};
}  // namespace

TEST_F(Routines, RunsSynchronouslyToFirstWaitThenOncePerFrame) {
    auto* h = SceneNode::Create("H")->AddComponent<Host>();
    h->StartRoutine(h->Frames());
    EXPECT_EQ(h->log, (std::vector<std::string>{"begin"}));
    Tick();
    EXPECT_EQ(h->log.back(), "frame1");
    Tick();
    EXPECT_EQ(h->log.back(), "frame2");
    // Nothing is awaited after frame2, so the routine finishes within that same tick and leaves
    // the scheduler.
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(Routines, TimeScaleZeroHoldsGameWaitsNotRealWaits) {
    auto* h = SceneNode::Create("H")->AddComponent<Host>();
    Time::SetTimeScale(0);
    h->StartRoutine(h->GameWait(0.5));
    h->StartRoutine(h->RealWait(0.5));
    // At scale zero, 1.0 s of frames outlasts the real wait of 0.5 s but adds nothing to the game
    // wait.
    RunFor(1.0);
    EXPECT_EQ(h->log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1);
    // The game wait still needs its full 0.5 s here; 0.6 s leaves a margin for frame lengths that
    // do not add up exactly.
    RunFor(0.6);
    EXPECT_EQ(h->log.back(), "game");
}

TEST_F(Routines, StopsWhenHostDestroyedOrNodeInactive) {
    auto* h = SceneNode::Create("H")->AddComponent<Host>();
    auto handle = h->StartRoutine(h->Frames());
    h->Node()->SetActive(false);
    EXPECT_FALSE(handle.Running());
    // Reactivating does not revive the routine: it was stopped, not paused, so the log stays at
    // "begin" through three more ticks.
    h->Node()->SetActive(true);
    Tick(3);
    EXPECT_EQ(h->log, (std::vector<std::string>{"begin"}));

    auto* h2 = SceneNode::Create("H2")->AddComponent<Host>();
    auto handle2 = h2->StartRoutine(h2->Frames());
    SceneNode::Destroy(h2->Node());
    Tick(3);
    EXPECT_FALSE(handle2.Running());
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(Routines, AwaitingARoutineWaitsForItsEnd) {
    auto* h = SceneNode::Create("H")->AddComponent<Host>();
    h->StartRoutine(h->Parent());
    // The first tick only takes the child from its first wait to its second, so nothing is logged
    // yet.
    Tick(1);
    EXPECT_TRUE(h->log.empty());
    Tick(3);
    EXPECT_EQ(h->log, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(Routines, PhysicsStepWaitsFollowFixedSteps) {
    auto* h = SceneNode::Create("H")->AddComponent<Host>();
    h->StartRoutine(h->Steps());
    Tick(1, 0.04f);  // two fixed steps of 0.02
    EXPECT_EQ(h->log.size(), 2u);
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnds) {
    auto* h = SceneNode::Create("H")->AddComponent<Host>();
    auto handle = h->StartRoutine(h->Throws());
    // The throw comes on the first resume. The second tick shows that the failed routine is not
    // resumed or logged again.
    Tick(2);
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(Log::CountContaining("boom"), 1);
}
