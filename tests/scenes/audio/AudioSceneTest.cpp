// The game's sound as a player meets it: the menu theme, then a free-ride piece, a car that is
// heard, and the volume settings in the report.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/game/GameRun.h"

namespace {

using testsupport::PlayGame;
using testsupport::WriteTrack;

TEST(AudioScene, MenuThemeThenAFreeRidePieceWithTheCarHeard) {
    engine::AppOptions menu;
    menu.Seconds = 8;
    auto atMenu = PlayGame(menu);
    ASSERT_EQ(atMenu.ExitCode, 0);
    EXPECT_EQ(atMenu.Report["scene"], "Menu");
    EXPECT_EQ(atMenu.Report["audio"]["music"], "MenuTheme");
    EXPECT_EQ(atMenu.Report["audio"]["volume"]["sound"], 1.0);
    EXPECT_EQ(atMenu.Report["audio"]["volume"]["music"], 1.0);

    engine::AppOptions drive;
    drive.Seconds = 16;
    // Main screen, free ride, the crash-test map, then the garage's ready button.
    drive.InputFile = WriteTrack(R"({"events":[{"t":3.0,"click":"Free Ride Button"},)"
                                 R"({"t":3.8,"click":"PrototypeScene Button"},{"t":4.8,"click":"Main Button"},)"
                                 R"({"t":10.0,"axis":"Vertical","value":1.0}]})");
    auto run = PlayGame(drive);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "PrototypeScene");
    ASSERT_TRUE(run.Report["audio"]["music"].is_string()) << run.Report["audio"].dump();
    EXPECT_EQ(run.Report["audio"]["music"].get<std::string>().rfind("FreeRide", 0), 0u) << run.Report["audio"].dump();
    // The music, the engine's loops and the tyres at least.
    EXPECT_GE(run.Report["audio"]["sources"].get<int>(), 3) << run.Report["audio"].dump();
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
    EXPECT_EQ(run.Report["log"]["warnings"], 0) << run.LogText;
}

// Started straight in a map (a developer run) there are no audio services: no music, full volume.
TEST(AudioScene, AMapStartedDirectlyPlaysTheCarWithoutMusic) {
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Seconds = 3;
    auto run = PlayGame(o);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Report["audio"]["music"].is_null());
    EXPECT_GE(run.Report["audio"]["sources"].get<int>(), 1);
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

}  // namespace
