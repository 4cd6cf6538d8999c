#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineModule.h"
#include "engine/scene/SceneNode.h"
#include "game/frame/LoadingScreen.h"
#include "support/game/GameRun.h"

using testsupport::PlayGame;
using testsupport::WriteTrack;

// The real boot: the game's setup and scene files, headless, as `wreckpark --headless --frames 200`.
TEST(BootScene, InitLoadsMenuBehindTheLoadingScreenWithoutErrors) {
    engine::AppOptions o;
    o.Frames = 200;
    auto run = PlayGame(o);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "Menu");
    EXPECT_EQ(run.Report["frames"], 200);
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

// Clicks from a track take the player from the main screen through the map list and the garage's
// ready button to the car.
TEST(BootScene, MenuClicksFromATrackStartTheDrive) {
    engine::AppOptions o;
    o.Seconds = 9;
    o.InputFile = WriteTrack(R"({"events":[{"t":3.0,"click":"Free Ride Button"},)"
                             R"({"t":3.8,"click":"PrototypeScene Button"},{"t":4.6,"click":"Main Button"}]})");
    auto run = PlayGame(o);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "PrototypeScene");
    EXPECT_TRUE(run.Report.contains("player"));
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

// Escape in the play scene pauses; the pause screen's Menu button asks first and only the agree
// answer leaves for the menu.
TEST(BootScene, PauseMenuButtonAsksBeforeLeavingForTheMenu) {
    // Free ride from the menu through the garage, then Escape, Menu, and an answer in the dialog (1280x720 pixels).
    auto click = [](double t, int x, int y) {
        std::string at = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
        return "{\"t\":" + std::to_string(t) + ",\"mouse\":" + at + ",\"buttonIndex\":0,\"down\":true}," +
               "{\"t\":" + std::to_string(t + 0.1) + ",\"mouse\":" + at + ",\"buttonIndex\":0,\"down\":false}";
    };
    const std::string toPause = std::string(R"({"t":3.0,"click":"Free Ride Button"},{"t":3.8,"click":"PrototypeScene Button"},{"t":4.6,"click":"Main Button"})") + R"(,{"t":8.0,"key":"Escape","down":true},{"t":8.1,"key":"Escape","down":false},)" +
                                click(9.0, 400, 497);
    engine::AppOptions o;
    o.Seconds = 14;
    o.InputFile = WriteTrack("{\"events\":[" + toPause + "," + click(10.5, 767, 433) + "]}");
    auto stayed = PlayGame(o);
    EXPECT_EQ(stayed.Report["scene"], "PrototypeScene");
    EXPECT_EQ(stayed.Report["hud"]["paused"], true);
    EXPECT_EQ(stayed.Report["hud"]["timeScale"], 0.0);
    EXPECT_EQ(stayed.Report["log"]["errors"], 0) << stayed.LogText;

    // Back in the menu the first interstitial of the run shows; the game runs again once it is closed.
    o.Seconds = 20;
    o.InputFile = WriteTrack("{\"events\":[" + toPause + "," + click(10.5, 513, 433) +
                             R"(,{"t":19.5,"click":"Ad Close Button"}]})");
    auto left = PlayGame(o);
    ASSERT_EQ(left.ExitCode, 0);
    EXPECT_EQ(left.Report["scene"], "Menu");
    EXPECT_EQ(left.Report["ads"]["interstitials"], 1);
    EXPECT_EQ(left.Report["ads"]["showing"], false);
    EXPECT_EQ(left.Report["hud"]["timeScale"], 1.0);
    EXPECT_EQ(left.Report["log"]["errors"], 0) << left.LogText;
}

// Escape while the restart's load runs is ignored: a pause then would stop the load's clock and
// leave the player on a frozen loading screen.
TEST(BootScene, EscapeDuringTheRestartsLoadDoesNotPause) {
    auto click = [](double t, int x, int y) {
        std::string at = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
        return "{\"t\":" + std::to_string(t) + ",\"mouse\":" + at + ",\"buttonIndex\":0,\"down\":true}," +
               "{\"t\":" + std::to_string(t + 0.1) + ",\"mouse\":" + at + ",\"buttonIndex\":0,\"down\":false}";
    };
    auto escape = [](double t) {
        return "{\"t\":" + std::to_string(t) + ",\"key\":\"Escape\",\"down\":true},{\"t\":" + std::to_string(t + 0.05) +
               ",\"key\":\"Escape\",\"down\":false}";
    };
    engine::AppOptions o;
    o.Seconds = 15;
    o.InputFile = WriteTrack("{\"events\":[" + std::string(R"({"t":3.0,"click":"Free Ride Button"},{"t":3.8,"click":"PrototypeScene Button"},{"t":4.6,"click":"Main Button"})") + "," + escape(8.0) + "," + click(9.0, 400, 350) + "," +
                             escape(9.4) + "]}");
    auto run = PlayGame(o);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "PrototypeScene");
    EXPECT_EQ(run.Report["hud"]["paused"], false);
    EXPECT_EQ(run.Report["hud"]["timeScale"], 1.0);
    EXPECT_LT(run.Report["player"]["position"][2].get<double>(), 1.0);  // at the start again, not frozen mid-drive
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

// Entering the boot scene again finds the overlay, the dialog and the audio it kept the first time
// instead of keeping a second set each time (a leak the soak found), and it still boots to the menu.
TEST(BootScene, EnteringTheBootSceneAgainKeepsOneOfEachKeptNode) {
    struct ReEnter : engine::EngineModule {
        double Next = 3;
        int Entered = 0;
        void BeginFrame() override {
            if (Entered < 3 && engine::Time::RealtimeSinceStartup() >= Next) {
                Entered += engine::SceneManager::LoadScene("Init") ? 1 : 0;
                Next += 4;
            }
        }
    } reEnter;
    std::map<std::string, int> kept;
    float overlayAlpha = -1;
    engine::AppOptions o;
    o.Seconds = 18;
    auto run = PlayGame(
        o, [&](engine::App& app) { app.GetEngine()->AddModule(&reEnter); },
        [&] {
            for (engine::SceneNode* n : engine::Engine::Instance()->PersistentScene().RootNodes()) ++kept[n->Name];
            if (auto* screen = game::LoadingScreen::Instance()) overlayAlpha = screen->GroupAlpha();
        });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(reEnter.Entered, 3);
    for (const char* name : {"Loading Screen", "Ask Screen", "Audio", "Quest System"}) EXPECT_EQ(kept[name], 1) << name;
    for (const auto& [name, count] : kept) EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(run.Report["scene"], "Menu");
    EXPECT_EQ(overlayAlpha, 0.0f) << "the kept overlay fades out again after each boot";
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

// A run refused before the engine exists (a screenshot into a missing folder) still writes the
// game's report and exits with its code; it used to crash in the game's state hash.
TEST(BootScene, ARunStoppedBeforeTheEngineStillWritesTheGamesReport) {
    engine::AppOptions o;
    o.Frames = 10;
    o.Screenshot = "/nonexistent-folder/shot.png";
    auto run = PlayGame(o);
    EXPECT_EQ(run.ExitCode, 5);
    ASSERT_TRUE(run.Report.is_object());
    EXPECT_TRUE(run.Report["stateHash"].is_string());
    EXPECT_EQ(run.Report["log"]["errors"], 1) << run.LogText;
}
