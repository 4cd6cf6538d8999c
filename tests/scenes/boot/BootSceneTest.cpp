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

// A click on the menu's free-ride button, played from an input track, takes the player to the car.
TEST(BootScene, MenuButtonClickedFromATrackStartsTheDrive) {
    engine::AppOptions o;
    o.Seconds = 7;
    o.InputFile = WriteTrack(R"({"events":[{"t":3.0,"mouse":[353,386],"buttonIndex":0,"down":true},)"
                             R"({"t":3.1,"mouse":[353,386],"buttonIndex":0,"down":false}]})");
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
