/*
 * Checks when a script's lifecycle calls run: on adding, enabling, ticking, deactivating a parent,
 * destroying and changing scenes. Scripts write tagged lines into one journal owned by the
 * fixture, and the tests compare either its whole contents, where order and absence of extras
 * matter, or the presence of single lines. A check placed before a Tick shows that a call ran
 * synchronously, while one placed after it covers work left to the frame. Some tests clear the
 * journal midway so that later checks see new calls alone.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/scene/SceneNode.h"
#include "support/EngineFixture.h"

using namespace engine;

class Lifecycle : public testsupport::EngineFixture {
protected:
    Journal j;  // outlives the engine, which is torn down first
};

TEST_F(Lifecycle, CallOrderOfANewScript) {
    SceneNode* n = SceneNode::Create("A");
    n->AddComponent<Recorder>(&j, "a");
    // Creation and enable run inside AddComponent on a live, active node.
    EXPECT_EQ(j.Lines, (std::vector<std::string>{"a:created", "a:enabled"}));
    // One frame of 0.02 s covers one fixed step, so the exact list below holds a single step line,
    // ahead of the frame line.
    Tick(1, 0.02f);
    EXPECT_EQ(j.Lines, (std::vector<std::string>{"a:created", "a:enabled", "a:start", "a:step", "a:frame", "a:after"}));
}

TEST_F(Lifecycle, InactiveNodeDefersCreationUntilActive) {
    SceneNode* n = SceneNode::Create("A");
    n->SetActive(false);
    n->AddComponent<Recorder>(&j, "a");
    Tick(3);
    EXPECT_TRUE(j.Lines.empty());
    // Both held-back calls run inside SetActive, before the next Tick; only start waits for a
    // frame.
    n->SetActive(true);
    EXPECT_EQ(j.Lines, (std::vector<std::string>{"a:created", "a:enabled"}));
    Tick();
    EXPECT_TRUE(j.Has("a:start"));
}

TEST_F(Lifecycle, DisabledScriptGetsNoFrameCallsAndStartWaits) {
    SceneNode* n = SceneNode::Create("A");
    auto* r = n->AddComponent<Recorder>(&j, "a");
    // The script was already created and enabled by AddComponent, but no frame has run, so start
    // is still pending when it is switched off.
    r->SetEnabled(false);
    Tick(2);
    EXPECT_FALSE(j.Has("a:start"));
    EXPECT_FALSE(j.Has("a:frame"));
    r->SetEnabled(true);
    Tick();
    EXPECT_TRUE(j.Has("a:start"));
    EXPECT_TRUE(j.Has("a:frame"));
}

TEST_F(Lifecycle, DestroyIsDeferredButReadsEmptyAtOnce) {
    SceneNode* n = SceneNode::Create("A");
    auto* r = n->AddComponent<Recorder>(&j, "a");
    // Taken while both objects are alive, so the checks after Destroy can show the references
    // turning empty before the destroyed call has run.
    Ref<Recorder> ref(r);
    Ref<SceneNode> nodeRef(n);
    Tick();
    j.Lines.clear();
    SceneNode::Destroy(n);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(nodeRef);
    EXPECT_EQ(j.Lines, (std::vector<std::string>{"a:disabled"}));
    EXPECT_EQ(Scene().FindRoot("A"), nullptr);  // finds skip it already
    Tick();
    EXPECT_EQ(j.Lines, (std::vector<std::string>{"a:disabled", "a:destroyed"}));  // no frame call after destroy
}

TEST_F(Lifecycle, DestroyDuringAPassSkipsTheVictim) {
    struct Killer : SceneScript {
        SceneNode* victim = nullptr;
        void OnFrame() override { SceneNode::Destroy(victim); }
    };
    SceneNode* a = SceneNode::Create("A");
    SceneNode* b = SceneNode::Create("B");
    // The killer sits on the node created first. The missing b:frame line relies on its frame call
    // coming before B's in the same pass.
    auto* k = a->AddComponent<Killer>();
    b->AddComponent<Recorder>(&j, "b");
    k->victim = b;
    Tick();
    EXPECT_FALSE(j.Has("b:frame"));
    EXPECT_TRUE(j.Has("b:destroyed"));
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildren) {
    SceneNode* p = SceneNode::Create("P");
    SceneNode* c = SceneNode::Create("C", p);
    c->AddComponent<Recorder>(&j, "c");
    Tick();
    // Drops the first c:created line; otherwise the last check could not tell a second creation
    // from the original one.
    j.Lines.clear();
    p->SetActive(false);
    EXPECT_EQ(j.Lines, (std::vector<std::string>{"c:disabled"}));
    EXPECT_FALSE(c->ActiveInHierarchy());
    // A node keeps its own flag when its parent is switched off; only the combined state changes,
    // which lets the child come back with the parent.
    EXPECT_TRUE(c->ActiveSelf());
    Tick();
    EXPECT_FALSE(j.Has("c:frame"));
    p->SetActive(true);
    EXPECT_TRUE(j.Has("c:enabled"));
    EXPECT_FALSE(j.Has("c:created"));  // created once only
}

TEST_F(Lifecycle, SceneChangeDestroysOldKeepsPersistent) {
    SceneNode* kept = SceneNode::Create("Kept");
    kept->AddComponent<Recorder>(&j, "kept");
    SceneNode* gone = SceneNode::Create("Gone");
    gone->AddComponent<Recorder>(&j, "gone");
    engine->KeepAcrossScenes(kept);
    std::string oldName;
    engine::Scene* newScene = nullptr;
    // The listener writes into the same journal as the scripts, so the notice can be ordered
    // against their calls by line index.
    engine->ActiveSceneChanged.AddListener([&](std::string o, engine::Scene* s) {
        oldName = o;
        newScene = s;
        j.Lines.push_back("changed");
    });
    auto next = std::make_unique<engine::Scene>("Next");
    next->CreateNode("Fresh")->AddComponent<Recorder>(&j, "fresh");
    engine->SetActiveScene(std::move(next));
    EXPECT_TRUE(j.Has("gone:destroyed"));
    EXPECT_FALSE(j.Has("kept:destroyed"));
    EXPECT_EQ(oldName, "Untitled");
    EXPECT_EQ(newScene->Name, "Next");
    Tick();
    // The change notice comes before the new scene's first frame.
    EXPECT_LT(j.Index("changed"), j.Index("fresh:frame"));
    EXPECT_TRUE(j.Has("kept:frame"));
}

namespace {
// Keeps its own node across scenes as soon as it is created (as single-instance services do).
struct KeepsItself : Recorder {
    using Recorder::Recorder;
    // The base call comes first so that the created line is journaled before the node is handed to
    // the engine in the middle of scene activation.
    void OnCreated() override {
        Recorder::OnCreated();
        engine::Engine::Instance()->KeepAcrossScenes(Node());
    }
};
}  // namespace

TEST_F(Lifecycle, ARootKeptAcrossScenesWhileTheSceneComesAliveDoesNotSkipTheNext) {
    auto next = std::make_unique<engine::Scene>("Next");
    // Service comes before Boot on purpose: keeping it while the scene's roots are being brought
    // alive must not make the walk pass over the root that follows.
    next->CreateNode("Service")->AddComponent<KeepsItself>(&j, "service");
    next->CreateNode("Boot")->AddComponent<Recorder>(&j, "boot");
    engine->SetActiveScene(std::move(next));
    EXPECT_TRUE(j.Has("service:created"));
    EXPECT_TRUE(j.Has("boot:created"));
    Tick();
    EXPECT_TRUE(j.Has("boot:start"));
    EXPECT_TRUE(j.Has("service:start"));
}
