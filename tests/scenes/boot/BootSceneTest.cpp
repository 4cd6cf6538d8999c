#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

// Escape in the play scene goes back to the menu.
TEST(BootScene, EscapeLeavesThePlaySceneForTheMenu) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Seconds = 2;
    o.InputFile = WriteTrack(R"({"events":[{"t":1.0,"key":"Escape","down":true},{"t":1.1,"key":"Escape","down":false}]})");
    auto run = PlayGame(o);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "Menu");
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}
