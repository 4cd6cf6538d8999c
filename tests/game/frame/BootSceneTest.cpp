#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/TestPaths.h"

void SetupForTest(engine::App& app);

namespace {
// Runs the game headless from the boot scene and returns its report.
nlohmann::json RunGame(engine::AppOptions o) {
    engine::Log::SetEcho(false);
    engine::Log::Reset();
    engine::Time::ResetForTests();
    engine::RoutineScheduler::Clear();
    o.Headless = true;
    o.DataDir = testsupport::TempDir("boot");
    o.ReportFile = o.DataDir + "/report.json";
    o.AssetsDir = testsupport::AssetsDir();
    int code = 0;
    {
        engine::App app(o);
        SetupForTest(app);
        code = app.Run();
    }
    EXPECT_EQ(code, 0);
    return nlohmann::json::parse(std::ifstream(o.ReportFile));
}
}  // namespace

// The real boot: the game's setup and scene files, headless, as `wreckpark --headless --frames 200`.
TEST(BootScene, InitLoadsMenuBehindTheLoadingScreenWithoutErrors) {
    engine::AppOptions o;
    o.Frames = 200;
    nlohmann::json r = RunGame(o);
    EXPECT_EQ(r["scene"], "Menu");
    EXPECT_EQ(r["frames"], 200);
    EXPECT_EQ(r["log"]["errors"], 0) << r["log"]["lines"].dump(1);
}

// A click on the menu's free-ride button, played from an input track, takes the player to the car.
TEST(BootScene, MenuButtonClickedFromATrackStartsTheDrive) {
    std::string track = testsupport::TempDir("click") + "/click.json";
    std::ofstream(track) << R"({"events":[{"t":3.0,"mouse":[353,386],"buttonIndex":0,"down":true},)"
                         << R"({"t":3.1,"mouse":[353,386],"buttonIndex":0,"down":false}]})";
    engine::AppOptions o;
    o.Seconds = 7;
    o.InputFile = track;
    nlohmann::json r = RunGame(o);
    EXPECT_EQ(r["scene"], "PrototypeScene");
    EXPECT_TRUE(r.contains("player"));
    EXPECT_EQ(r["log"]["errors"], 0) << r["log"]["lines"].dump(1);
}

// Escape in the play scene goes back to the menu.
TEST(BootScene, EscapeLeavesThePlaySceneForTheMenu) {
    std::string track = testsupport::TempDir("escape") + "/escape.json";
    std::ofstream(track) << R"({"events":[{"t":1.0,"key":"Escape","down":true},{"t":1.1,"key":"Escape","down":false}]})";
    engine::AppOptions o;
    o.Scene = "PrototypeScene";
    o.Seconds = 2;
    o.InputFile = track;
    nlohmann::json r = RunGame(o);
    EXPECT_EQ(r["scene"], "Menu");
    EXPECT_EQ(r["log"]["errors"], 0) << r["log"]["lines"].dump(1);
}

#include "game/main/GameSetup.h"
void SetupForTest(engine::App& app) {
    app.OnSetup = [](engine::App& a) { game::SetupGame(a.AssetsDir()); };
    app.OnReport = [](nlohmann::json& report) { game::AddGameReport(report); };
}
