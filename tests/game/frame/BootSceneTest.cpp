#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "support/TestPaths.h"

// The real boot: the game's setup and scene files, headless, as `wreckpark --headless --frames 200`.
TEST(BootScene, InitLoadsMenuBehindTheLoadingScreenWithoutErrors) {
    engine::Log::SetEcho(false);
    engine::Log::Reset();
    engine::Time::ResetForTests();
    engine::RoutineScheduler::Clear();
    engine::AppOptions o;
    o.Headless = true;
    o.Frames = 200;
    o.DataDir = testsupport::TempDir("boot");
    o.ReportFile = o.DataDir + "/report.json";
    o.AssetsDir = testsupport::AssetsDir();
    int code = 0;
    {
        engine::App app(o);
        extern void SetupForTest(engine::App&);
        SetupForTest(app);
        code = app.Run();
    }
    ASSERT_EQ(code, 0);
    nlohmann::json r = nlohmann::json::parse(std::ifstream(o.ReportFile));
    EXPECT_EQ(r["scene"], "Menu");
    EXPECT_EQ(r["frames"], 200);
    EXPECT_EQ(r["log"]["errors"], 0) << r["log"]["lines"].dump(1);
}

#include "game/main/GameSetup.h"
void SetupForTest(engine::App& app) {
    app.OnSetup = [](engine::App& a) { game::SetupGame(a.AssetsDir()); };
    app.OnReport = [](nlohmann::json& report) { game::AddGameReport(report); };
}
