/*
 * Drives scene loads by name and by build index, immediate and asynchronous, and follows them
 * through the shared call log. SetUp creates the manager and adds scene changes to that log, so
 * their order relative to component callbacks can be compared. A load call only prepares a switch;
 * Tick runs the frames in which building advances and the new scene takes over. The expected
 * indices and counts depend on the scene list in the fixture data, where Alpha is 0, Beta is 1 and
 * Broken is 2.
 */
#include <gtest/gtest.h>

#include "DataFixture.h"
#include "support/TestPaths.h"

namespace datatest {
namespace {

class SceneManagerTest : public DataFixture {
protected:
    // The base part runs first because the lines after it use the engine it prepares.
    void SetUp() override {
        DataFixture::SetUp();
        manager = std::make_unique<engine::SceneManager>();
        // Writes "Changed:old->new" into the log that Recorder also uses, which lets IndexOfCall
        // place the event before or after Created, Start and Frame. The old scene arrives as a
        // name only.
        engine->ActiveSceneChanged.AddListener(
            [](const std::string& old, engine::Scene* now) { Calls().push_back("Changed:" + old + "->" + now->Name); });
    }
    /// Loads Alpha synchronously and runs its first frame.
    void StartInAlpha() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Alpha"));
        Tick();
        ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "Alpha");
    }
};

// Index 4 is one past the last of four scenes and gives an empty name, just like -1; an unknown
// name gives -1.
TEST_F(SceneManagerTest, BuildListComesFromTheIndex) {
    EXPECT_EQ(engine::SceneManager::SceneCountInBuildSettings(), 4);
    EXPECT_EQ(engine::SceneManager::GetSceneNameByIndex(1), "Beta");
    EXPECT_EQ(engine::SceneManager::GetSceneNameByIndex(4), "");
    EXPECT_EQ(engine::SceneManager::GetSceneNameByIndex(-1), "");
    EXPECT_EQ(engine::SceneManager::GetBuildIndexByName("Broken"), 2);
    EXPECT_EQ(engine::SceneManager::GetBuildIndexByName("Gamma"), -1);
}

// Galleries and test beds load by name but stay out of the game's list and its indices.
TEST_F(SceneManagerTest, DeveloperScenesLoadByNameOutsideTheBuildList) {
    // An index of -1 does not mean that a scene cannot be loaded: Bench has no index, yet it loads
    // by name and reports -1 while active.
    EXPECT_EQ(engine::SceneManager::GetBuildIndexByName("Bench"), -1);
    EXPECT_EQ(engine::SceneManager::SceneCountInBuildSettings(), 4);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Bench"));
    Tick();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Bench");
    EXPECT_EQ(engine::SceneManager::ActiveSceneBuildIndex(), -1);
    EXPECT_FALSE(engine::SceneManager::LoadScene("Gamma")) << "a name in neither list";
}

// Uses the game's own assets instead of the fixtures. LoadScene accepts an index, so a changed
// order here would send such calls to another scene.
TEST_F(SceneManagerTest, TheGamesSceneList) {
    AssetDatabase::SetRoot(testsupport::AssetsDir());
    const char* names[] = {"Init", "Menu", "Challenges", "StuntPark", "Trampoline", "Rings", "PrototypeScene"};
    ASSERT_EQ(engine::SceneManager::SceneCountInBuildSettings(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(engine::SceneManager::GetSceneNameByIndex(i), names[i]);
}

// A true result means that the scene is accepted, not that it is active. "Untitled" is the scene
// in place before any load.
TEST_F(SceneManagerTest, LoadSceneSwitchesAtTheStartOfTheNextFrame) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Alpha"));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Untitled");
    EXPECT_EQ(CountCalls("Created:AlphaRoot"), 0);
    Tick();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Alpha");
    EXPECT_EQ(engine::SceneManager::ActiveSceneBuildIndex(), 0);
    EXPECT_EQ(CountCalls("Changed:Untitled->Alpha"), 1);
    // Listeners hear of the change before the new scene's components start, and Start comes before
    // the first Frame.
    EXPECT_LT(IndexOfCall("Changed:Untitled->Alpha"), IndexOfCall("Start:AlphaRoot"));
    EXPECT_LT(IndexOfCall("Start:AlphaRoot"), IndexOfCall("Frame:AlphaRoot"));
}

TEST_F(SceneManagerTest, LoadByIndex) {
    StartInAlpha();
    ASSERT_TRUE(engine::SceneManager::LoadScene(1));
    Tick();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Beta");
    EXPECT_EQ(engine::SceneManager::ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(CountCalls("Destroyed:AlphaRoot"), 1);
    // Index 9 is refused and logged, and Beta stays active for the next step.
    EXPECT_FALSE(engine::SceneManager::LoadScene(9));
    EXPECT_EQ(engine::Log::CountContaining("LoadScene: no scene with build index 9 (there are 4)"), 1);
    // Activation is allowed by default and Alpha fits the default node budget, so one Tick both
    // builds it and switches to it.
    auto async = engine::SceneManager::LoadSceneAsync(0);
    ASSERT_TRUE(async);
    Tick();
    EXPECT_TRUE(async->IsDone());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Alpha");
}

TEST_F(SceneManagerTest, AsyncLoadWithHeldActivation) {
    StartInAlpha();
    // At 2 nodes per frame, 9 nodes need five frames (2 + 2 + 2 + 2 + 1). The 20 ticks below
    // therefore cover both the building and a long wait for permission to activate.
    manager->NodesPerFrame = 2;  // Beta has 9 nodes: several frames of building
    auto load = engine::SceneManager::LoadSceneAsync("Beta");
    ASSERT_TRUE(load);
    load->AllowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->Progress(), 0);
    float last = 0;
    for (int frame = 0; frame < 20; ++frame) {
        const int framesBefore = CountCalls("Frame:AlphaRoot");
        Tick();
        EXPECT_GE(load->Progress(), last);
        // Progress stops at 0.9 while activation is held; the rest is reached only by the switch
        // itself.
        EXPECT_LE(load->Progress(), 0.9f);
        last = load->Progress();
        EXPECT_FALSE(load->IsDone());
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Alpha");
        EXPECT_EQ(CountCalls("Frame:AlphaRoot"), framesBefore + 1);  // the old scene keeps running
        EXPECT_EQ(CountCalls("Created:BetaRoot"), 0);  // built, not live
    }
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);

    load->AllowSceneActivation = true;
    Tick();
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Failed());
    EXPECT_FLOAT_EQ(load->Progress(), 1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Beta");
    int changed = IndexOfCall("Changed:Alpha->Beta");
    // IndexOfCall returns -1 for a call that never happened, and -1 would pass the less-than check
    // that follows, so presence is asserted first.
    ASSERT_GE(changed, 0);
    EXPECT_LT(changed, IndexOfCall("Frame:BetaRoot"));
    // Created runs while the scene goes live, before the change event; the first Frame comes after
    // the event.
    EXPECT_LT(IndexOfCall("Created:BetaRoot"), changed);
    // The scene arrived whole: references, template instances.
    engine::Scene& beta = Scene();
    EXPECT_EQ(beta.FindPath("Side")->GetComponent<Recorder>()->Target.Get(), beta.FindPath("BetaRoot/B/B2"));
    EXPECT_EQ(beta.FindPath("Crate1")->GetComponent<BaseThing>()->Health, 40);
}

// With one node per frame, at most four of Beta's nine nodes exist after the fourth tick, so
// seen[3] is still below 0.9. Twelve ticks are enough to finish, and the held activation keeps the
// last value there.
TEST_F(SceneManagerTest, AsyncProgressGrowsWhileBuilding) {
    StartInAlpha();
    manager->NodesPerFrame = 1;
    auto load = engine::SceneManager::LoadSceneAsync("Beta");
    load->AllowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        Tick();
        seen.push_back(load->Progress());
    }
    EXPECT_GT(seen[0], 0.0f);
    EXPECT_LT(seen[0], seen[3]);
    EXPECT_LT(seen[3], 0.9f);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
}

// Gamma is in no list, while Missing is listed but has no file. Both are found out during the
// call, so there is no load object to wait for. The log accumulates, hence a count of 2 after the
// second attempt at Missing.
TEST_F(SceneManagerTest, UnknownOrMissingScenesStartNoLoad) {
    EXPECT_EQ(engine::SceneManager::LoadSceneAsync("Gamma"), nullptr);
    EXPECT_EQ(engine::Log::CountContaining("LoadSceneAsync: no scene \"Gamma\" in the build list"), 1);
    EXPECT_EQ(engine::SceneManager::LoadSceneAsync("Missing"), nullptr);
    EXPECT_EQ(engine::Log::CountContaining("scenes/Missing.json: cannot open"), 1);
    EXPECT_FALSE(engine::SceneManager::LoadScene("Missing"));
    EXPECT_EQ(engine::Log::CountContaining("scenes/Missing.json: cannot open"), 2);
}

TEST_F(SceneManagerTest, AFailedLoadStaysOnTheCurrentScene) {
    StartInAlpha();
    const std::string message = "scenes/Broken.json: /Canvas/Button: Recorder.Lable: unknown field";
    EXPECT_FALSE(engine::SceneManager::LoadScene("Broken"));
    EXPECT_EQ(engine::Log::CountContaining(message), 1);
    auto load = engine::SceneManager::LoadSceneAsync("Broken");
    // Here the file exists, so a load object is returned and the error surfaces on it during later
    // frames.
    ASSERT_TRUE(load);
    Tick(3);
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    EXPECT_EQ(load->Error(), message);
    EXPECT_EQ(engine::Log::CountContaining(message), 2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Alpha");
    EXPECT_EQ(CountCalls("Destroyed:AlphaRoot"), 0);
    // One frame from StartInAlpha plus the three ticks above make 4: Alpha missed none during the
    // failed loads.
    EXPECT_EQ(CountCalls("Frame:AlphaRoot"), 4);
}

TEST_F(SceneManagerTest, PersistentNodesSurviveASceneChange) {
    StartInAlpha();
    engine::SceneNode* keeper = engine::SceneNode::Create("Keeper");
    keeper->AddComponent<Recorder>();
    engine::SceneNode* other = engine::SceneNode::Create("Other");
    engine->KeepAcrossScenes(keeper);
    // Ref tests false once its node is destroyed. The raw pointer `other` must not be used after
    // the switch, so survival is checked through these.
    engine::Ref<engine::SceneNode> keeperRef(keeper), otherRef(other);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Beta"));
    Tick();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Beta");
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(engine->Find("/Keeper"), keeper);
    EXPECT_EQ(CountCalls("Destroyed:Keeper"), 0);
    const int frames = CountCalls("Frame:Keeper");
    Tick();
    EXPECT_EQ(CountCalls("Frame:Keeper"), frames + 1);
}

TEST_F(SceneManagerTest, LoadSceneCancelsAsyncLoads) {
    StartInAlpha();
    auto load = engine::SceneManager::LoadSceneAsync("Beta");
    ASSERT_TRUE(load);
    load->AllowSceneActivation = false;
    Tick();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Alpha"));
    // The pending load is ended by the LoadScene call itself, before any Tick, and counts as
    // failed.
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    Tick();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Alpha");
    EXPECT_EQ(CountCalls("Created:BetaRoot"), 0);
    // Loading the scene that is already active is still a full change, with its event.
    EXPECT_EQ(CountCalls("Changed:Alpha->Alpha"), 1);
}

}  // namespace
}  // namespace datatest
