/*
 * Follows scene changes from request to arrival: the lock, the overlay fade, the delayed
 * activation and the fade out, with timings measured on the engine's real-time clock. Tests boot
 * through Init into Menu, let the overlay finish, then ask the loader for another scene and tick
 * until it is active. Ads and the car transfer are replaced by recorders, so side effects can be
 * counted and their order compared.
 */
#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/frame/AskScreen.h"
#include "game/main/GameServices.h"
#include "game/frame/LoadScene.h"
#include "game/frame/LoadingScreen.h"
#include "game/garage/AutoPark.h"
#include "game/garage/CarTransfer.h"
#include "game/garage/Garage.h"
#include "game/garage/SkinTransfer.h"

using namespace engine;
using namespace game;

namespace {
// Counts the requests and fails each one at once through onError, so no test depends on an ad
// arriving.
struct FakeAds : IAdManager {
    int requests = 0;
    bool LoadInterstitial(std::function<void()>, std::function<void()> onError) override {
        ++requests;
        if (onError) onError();
        return false;
    }
    void EnableAds() override {}
    bool IsInterstitialReady() const override { return false; }
};
// A transfer that records what the loader asks of it.
struct RecordingTransfer : CarTransfer {
    std::vector<std::string> calls;
    // Skin is read at the moment of the call, so "renders+skin" proves that the skin was attached
    // before the renders were taken.
    void GetRenders(SceneNode*) override { calls.push_back(Skin ? "renders+skin" : "renders"); }
    void GetStats(SceneNode*) override { calls.push_back("stats"); }
    void GetWheelsScale(SceneNode*) override { calls.push_back("scale"); }
    void GetWheelsMaterials(SceneNode*) override { calls.push_back("materials"); }
};
}  // namespace

class LoadSceneTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        WriteScene("Init", MinimalInitScene);
        for (const char* n : {"Menu", "Challenges", "StuntPark", "PrototypeScene"}) WriteScene(n, SceneWithLoader);
        WriteIndex(R"({"scenes":["Init","Menu","Challenges","StuntPark","PrototypeScene"]})");
        // GameServices keeps the address of a fixture member, which is why TearDown resets it
        // before the rest goes.
        GameServices::Get().AdManager = &ads;
    }
    void TearDown() override {
        GameServices::Reset();
        FrameFixture::TearDown();
    }
    // Runs frames until the active scene is `name`; returns the real time it took, or -1.
    double RunUntilScene(const std::string& name, double limit = 5) {
        double start = Time::RealtimeSinceStartup();
        while (Time::RealtimeSinceStartup() - start < limit) {
            Tick();
            if (ActiveName() == name) return Time::RealtimeSinceStartup() - start;
        }
        return -1;
    }
    // A failed ASSERT leaves just this helper, not the test that called it; the test then carries
    // on with the failure recorded.
    void Boot() {
        ASSERT_TRUE(SceneManager::LoadScene("Init"));
        ASSERT_GT(RunUntilScene("Menu"), 0);
    }
    LoadScene* Loader() { return LoadScene::Instance(); }
    FakeAds ads;
};

TEST_F(LoadSceneTest, BootShowsOpaqueOverlayThenMenuThenFadesOut) {
    ASSERT_TRUE(SceneManager::LoadScene("Init"));
    Tick();  // Init becomes active; Init forces the overlay opaque before its first frame
    ASSERT_EQ(ActiveName(), "Init");
    ASSERT_NE(LoadingScreen::Instance(), nullptr);
    EXPECT_EQ(LoadingScreen::Instance()->GroupAlpha(), 1.0f);
    double t = RunUntilScene("Menu");
    // Forced opaque: activation 0.5 s after the load reaches 0.9 (a few frames of building).
    EXPECT_GE(t, 0.5);
    EXPECT_LT(t, 0.75);
    // The overlay stays a second, then fades for a second.
    RunFor(0.9);
    EXPECT_EQ(LoadingScreen::Instance()->GroupAlpha(), 1.0f);
    // 0.9 + 0.6 = 1.5 s after arrival is halfway through the fade, so alpha should be near 0.5;
    // another second passes its end at 2 s.
    RunFor(0.6);
    float mid = LoadingScreen::Instance()->GroupAlpha();
    EXPECT_GT(mid, 0.2f);
    EXPECT_LT(mid, 0.8f);
    RunFor(1.0);
    EXPECT_EQ(LoadingScreen::Instance()->GroupAlpha(), 0.0f);
    EXPECT_FALSE(LoadingScreen::Instance()->canvas->ActiveSelf());
    EXPECT_TRUE(ui->Enabled());
    EXPECT_EQ(ads.requests, 1);  // arriving in the menu asks for an interstitial once
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(LoadSceneTest, NormalFadeInHoldsActivationUntilOpaquePlusHalfSecond) {
    Boot();
    // Three seconds cover the overlay's one-second stay and one-second fade, so the next load
    // starts from a clear screen.
    RunFor(3);
    ASSERT_EQ(LoadingScreen::Instance()->GroupAlpha(), 0.0f);
    Loader()->Load("StuntPark");
    Tick();
    EXPECT_FALSE(ui->Enabled());  // fading in switches the dispatcher off
    double t = RunUntilScene("StuntPark");
    // A one-second fade in plus the half-second hold makes 1.5 s; the lower bound is a little less
    // because one frame ran before the timing began.
    EXPECT_GE(t, 1.45);
    EXPECT_LT(t, 1.75);
    RunFor(3);
    EXPECT_EQ(ads.requests, 1);  // only the menu arrival asks
}

TEST_F(LoadSceneTest, SecondLoadInTheSameFrameIsDropped) {
    Boot();
    RunFor(3);
    Loader()->Load("StuntPark");
    Loader()->Load("Challenges");
    // Load takes the lock before it returns, with no tick in between, and that is what turns the
    // second request away.
    EXPECT_TRUE(LoadScene::LoadLock());
    RunFor(3);
    EXPECT_EQ(ActiveName(), "StuntPark");
    EXPECT_FALSE(LoadScene::LoadLock());
}

TEST_F(LoadSceneTest, CurrentReloadsTheActiveScene) {
    Boot();
    RunFor(3);
    // The scene is called Menu before and after, so the name alone proves nothing; the marker
    // belongs to the old copy and must die with it.
    SceneNode* marker = SceneNode::Create("Marker");
    Ref<SceneNode> ref(marker);
    Loader()->Load("current");
    RunFor(3);
    EXPECT_EQ(ActiveName(), "Menu");
    EXPECT_FALSE(ref);  // a fresh copy of the scene
}

TEST_F(LoadSceneTest, LoadFromAPausedGameWorks) {
    Boot();
    RunFor(3);
    Time::SetTimeScale(0);
    Loader()->Load("StuntPark");
    // The time scale is restored inside Load itself, before any frame runs.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_GT(RunUntilScene("StuntPark"), 0);
}

TEST_F(LoadSceneTest, MissingSceneClearsTheLock) {
    Boot();
    RunFor(3);
    Loader()->Load("NoSuchScene");
    RunFor(0.2);
    // A failed load has to release the lock, or the next request would be dropped as a second load
    // is.
    EXPECT_FALSE(LoadScene::LoadLock());
    Loader()->Load("StuntPark");
    EXPECT_GT(RunUntilScene("StuntPark"), 0);
}

TEST_F(LoadSceneTest, AskAgreeLoadsDisagreeStays) {
    Boot();
    RunFor(3);
    AskScreen* ask = AskScreen::Instance();
    ASSERT_NE(ask, nullptr);
    Loader()->LoadWithAsk("StuntPark");
    RunFor(0.6);
    EXPECT_EQ(ask->group->Alpha, 1.0f);
    ask->disagreeButton->Press();
    RunFor(3);
    EXPECT_EQ(ActiveName(), "Menu");
    EXPECT_EQ(ask->group->Alpha, 0.0f);
    Loader()->LoadWithAsk("StuntPark");
    // Pressed with no tick since the request: the answer counts even before the dialog has faded
    // in.
    ask->agreeButton->Press();
    EXPECT_GT(RunUntilScene("StuntPark"), 0);
}

TEST_F(LoadSceneTest, ChallengeReadyActionAlwaysEndsInChallenges) {
    Boot();
    RunFor(3);
    auto* garage = SceneNode::Create("Garage")->AddComponent<Garage>();
    Loader()->LoadChallenge("BarrelJump");
    // LoadChallenge only stores the action on the garage; calling it below stands for the ready
    // button. The pieces it needs are then added one by one.
    ASSERT_TRUE(garage->ReadyAction);
    EXPECT_EQ(ActiveName(), "Menu");  // nothing loads before the ready button

    // Without the park the ready action does nothing; without the transfers it logs and stays.
    garage->ReadyAction();
    EXPECT_FALSE(LoadScene::LoadLock());
    auto* park = SceneNode::Create("Park")->AddComponent<AutoPark>();
    SceneNode* car = SceneNode::Create("Car");
    park->_vehicles.push_back({});
    park->_vehicles.back().Name = "Car";
    park->_vehicles.back().Object.Reset(car);
    garage->ReadyAction();
    EXPECT_EQ(Log::CountContaining("CarTransfer script is not found"), 1);
    auto* transfer = SceneNode::Create("Transfer")->AddComponent<RecordingTransfer>();
    garage->ReadyAction();
    EXPECT_EQ(Log::CountContaining("SkinTransfer script is not found"), 1);
    EXPECT_FALSE(LoadScene::LoadLock());
    // The skin transfer is looked for before anything is copied, so a refused start leaves no
    // half-filled transfer.
    EXPECT_TRUE(transfer->calls.empty());

    SceneNode::Create("Skin")->AddComponent<SkinTransfer>();
    garage->ReadyAction();
    // The exact order matters: the skin is set first, then renders, stats, wheel scale and wheel
    // materials are taken, all before the scene changes.
    EXPECT_EQ(transfer->calls, (std::vector<std::string>{"renders+skin", "stats", "scale", "materials"}));
    EXPECT_EQ(park->DisplayedVehicle(), "Car");
    EXPECT_GT(RunUntilScene("Challenges"), 0);
}

TEST_F(LoadSceneTest, NoCurrentVehicleLogsAndStays) {
    Boot();
    RunFor(3);
    auto* park = SceneNode::Create("Park")->AddComponent<AutoPark>();
    SceneNode* car = SceneNode::Create("Car");
    // The car is listed in the park but inactive, so it does not count as the current vehicle; the
    // load is refused before the lock is held or the transfer is touched.
    car->SetActive(false);
    park->_vehicles.push_back({});
    park->_vehicles.back().Name = "Car";
    park->_vehicles.back().Object.Reset(car);
    auto* transfer = SceneNode::Create("Transfer")->AddComponent<RecordingTransfer>();
    Loader()->LoadWithVehicle("StuntPark");
    EXPECT_EQ(Log::CountContaining("No active vehicle found"), 1);
    EXPECT_FALSE(LoadScene::LoadLock());
    EXPECT_TRUE(transfer->calls.empty());
}
