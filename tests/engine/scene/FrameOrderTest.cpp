/*
 * Records the order in which the phases of a frame reach modules, scripts and routines, and how
 * many fixed steps fall into a frame. A module, a script component and a coroutine append to one
 * shared Journal, so the order between them can be read from a single list. The tests clear it
 * before the ticks they want to judge.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/scene/EngineModule.h"
#include "engine/scene/SceneNode.h"
#include "support/EngineFixture.h"

using namespace engine;

// Pins down the frame order documented in docs/FrameOrder.md.
class FrameOrder : public testsupport::EngineFixture {
protected:
    Journal j;  // outlives the engine, which is torn down first
};

namespace {
struct JournalModule : EngineModule {
    Journal* j;
    explicit JournalModule(Journal* jj) : j(jj) {}
    void BeginFrame() override { j->Lines.push_back("mod:begin"); }
    void FixedStep(float) override { j->Lines.push_back("mod:fixed"); }
    void AfterFrame() override { j->Lines.push_back("mod:after"); }
    void Render() override { j->Lines.push_back("mod:render"); }
    void EndFrame() override { j->Lines.push_back("mod:end"); }
};
struct RoutineProbe : SceneScript {
    Journal* j = nullptr;
    TimedRoutine Loop() {
        // Each await parks the routine until its phase comes round, so one tick with a single
        // physics step yields one line from each of the three phases, and the loop is then back at
        // its first wait.
        for (;;) {
            co_await NextPhysicsStep();
            j->Lines.push_back("routine:step");
            co_await NextFrame();
            j->Lines.push_back("routine:frame");
            co_await EndOfFrame();
            j->Lines.push_back("routine:end");
        }
    }
};
}  // namespace

TEST_F(FrameOrder, OneTickRunsThePhasesInOrder) {
    JournalModule mod(&j);
    engine->AddModule(&mod);
    SceneNode* n = SceneNode::Create("N");
    n->AddComponent<Recorder>(&j, "s");
    auto* probe = n->AddComponent<RoutineProbe>();
    // The journal pointer has to be set before the routine starts, since the routine writes
    // through it.
    probe->j = &j;
    Tick(1);  // lets start run first
    probe->StartRoutine(probe->Loop());
    j.Lines.clear();
    // A tick of 0.02 s holds exactly one fixed step, so no line occurs twice. Within a phase the
    // script comes before the routine, and the routine before the module.
    Tick(1, 0.02f);
    std::vector<std::string> expected{"mod:begin", "s:step",      "routine:step", "mod:fixed",  "s:frame",
                                      "routine:frame", "s:after", "mod:after",    "mod:render", "routine:end",
                                      "mod:end"};
    EXPECT_EQ(j.Lines, expected);
}

TEST_F(FrameOrder, FixedStepsFollowScaledTime) {
    JournalModule mod(&j);
    engine->AddModule(&mod);
    auto count = [&] { return std::count(j.Lines.begin(), j.Lines.end(), std::string("mod:fixed")); };
    Tick(10, 0.02f);
    EXPECT_EQ(count(), 10);
    Time::SetTimeScale(0.1f);
    j.Lines.clear();
    Tick(100, 0.02f);  // 2 s real at a tenth: 0.2 s game = 10 steps
    // One step of leeway, because adding up 0.002 s a hundred times in floating point may end just
    // short of or past a step boundary.
    EXPECT_NEAR(count(), 10, 1);
    // At scale zero game time stands still, so the ticks go on without a single fixed step.
    Time::SetTimeScale(0);
    j.Lines.clear();
    Tick(10, 0.02f);
    EXPECT_EQ(count(), 0);
}
