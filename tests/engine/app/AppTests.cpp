// How runs end: signals, bad options and reports that must always be written.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineModule.h"
#include "support/TestPaths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test its own folder holding assets, save data and report. Log, Time and
// RoutineScheduler are process-wide, so SetUp clears them to keep one run from affecting the next.
class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Reset();
        Time::ResetForTests();
        RoutineScheduler::Clear();
        _dir = testsupport::TempDir("app");
        // A one-scene assets folder: the engine alone, no game types needed.
        fs::create_directories(_dir + "/assets/scenes");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // an App reads it.
        std::ofstream(_dir + "/assets/scenes/index.json") << R"({"scenes": ["Empty"]})";
        std::ofstream(_dir + "/assets/scenes/Empty.json") << R"({"nodes": [{"name": "Root"}]})";
        // The other asset folders are linked, not copied. The link target is made absolute because
        // a relative one would be resolved from the folder that holds the link.
        for (const char* sub : {"input", "lang", "settings"})
            fs::create_directory_symlink(fs::absolute(testsupport::AssetsDir()) / sub, _dir + "/assets/" + sub);
    }
    // remove_all deletes the links themselves and does not follow them, so the real assets stay.
    void TearDown() override { fs::remove_all(_dir); }

    // Sets no frame limit. A test must set Frames or have another way to end the run.
    AppOptions Options() const {
        AppOptions o;
        o.Headless = true;
        o.Scene = "Empty";
        o.AssetsDir = _dir + "/assets";
        o.DataDir = _dir + "/save";
        o.ReportFile = _dir + "/report.json";
        return o;
    }
    nlohmann::json Report() const {
        std::ifstream in(_dir + "/report.json");
        // A missing file gives a null value and bad JSON a discarded one, with no exception
        // thrown; is_object() is false for both.
        return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    }
    std::string _dir;
};

/// Raises a signal at the start of a given frame, as a kill from outside would land mid-frame.
struct RaiseAt : EngineModule {
    int Signal = 0;
    int Frame = 0;
    int Seen = 0;
    void BeginFrame() override {
        // The count passes Frame once, so the signal is raised a single time. std::raise returns
        // after the handler has run, and the rest of the frame then carries on.
        if (++Seen == Frame) std::raise(Signal);
    }
};

TEST_F(AppRun, SignalsEndTheFrameWriteTheReportAndExitWithTheirCode) {
    struct Case {
        int Signal;
        int Exit;
    };
    // Exit codes follow the shell convention of 128 plus the signal number: SIGINT is 2, giving
    // 130, and SIGTERM is 15, giving 143.
    for (Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
        SCOPED_TRACE(c.Signal);
        Log::Reset();
        Time::ResetForTests();
        // Without this, the report of the first case could pass for that of the second.
        fs::remove(_dir + "/report.json");
        // Declared outside the App's block because the engine is handed its address; it must
        // outlive the app.
        RaiseAt raise;
        raise.Signal = c.Signal;
        raise.Frame = 7;
        int code = 0;
        {
            App app(Options());  // no frame limit: only the signal ends this run
            app.OnSetup = [&](App& a) { a.GetEngine()->AddModule(&raise, -60); };
            code = app.Run();
            app.GetEngine()->RemoveModule(&raise);
        }
        EXPECT_EQ(code, c.Exit);
        auto r = Report();
        ASSERT_TRUE(r.is_object()) << "no report written";
        EXPECT_EQ(r["frames"], 7) << "the frame the signal came in is finished, and no more";
        EXPECT_EQ(Log::CountContaining(c.Signal == SIGINT ? "Stopped by SIGINT" : "Stopped by SIGTERM"), 1);
    }
    // The handlers are put back: the test process still has its default actions.
    struct sigaction now {};
    // A null new action only reads the current one. The struct keyword on the variable is needed
    // because a function has the same name.
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(AppRun, ScreenshotsThatCannotBeWrittenFailTheRunWithOneLine) {
    struct Case {
        const char* Name;
        std::string Shot;
        int64_t AtFrame, Frames;
        const char* Line;
    };
    // The first shot is due within the run but has nowhere to go; the second has a valid folder
    // but is due at frame 50 of a 10-frame run.
    for (const Case& c : {Case{"MissingFolder", _dir + "/no/such/folder/shot.png", 1, 5, "the folder"},
                          Case{"AfterTheLastFrame", _dir + "/shot.png", 50, 10, "--at-frame 50 is after the last frame"}}) {
        SCOPED_TRACE(c.Name);
        Log::Reset();
        AppOptions o = Options();
        o.Screenshot = c.Shot;
        o.AtFrame = c.AtFrame;
        o.Frames = c.Frames;
        int code = App(o).Run();
        EXPECT_EQ(code, static_cast<int>(ExitCode::ScreenshotFailed));
        EXPECT_EQ(Log::ErrorCount(), 1) << "one clear line";
        EXPECT_EQ(Log::CountContaining(c.Line), 1);
        EXPECT_FALSE(fs::exists(c.Shot));
    }
}

TEST_F(AppRun, ReportIsWrittenWhenLogLinesAndNamesAreNotUtf8) {
    AppOptions o = Options();
    // A lone 0xFC byte is not valid UTF-8, and nlohmann::json throws by default when it dumps such
    // a string. No scene has this name either, so the run ends with NoScene and must still write
    // its report.
    o.Scene = "Men\xfc";  // a Latin-1 scene name from a shell
    int code = 0;
    {
        App app(o);
        // The space after \xfe matters: a hex escape takes in every hex digit that follows it.
        app.OnSetup = [](App&) { Log::Warning("bad byte \xff\xfe in a file"); };
        code = app.Run();
    }
    EXPECT_EQ(code, static_cast<int>(ExitCode::NoScene));
    auto r = Report();
    ASSERT_TRUE(r.is_object()) << "no report, or not JSON";
    std::string lines = r["log"]["lines"].dump();
    const std::string replacement = "\xef\xbf\xbd";  // U+FFFD
    EXPECT_NE(lines.find("Men" + replacement), std::string::npos) << lines;
    // Each bad byte becomes its own U+FFFD, so two bytes give two replacements.
    EXPECT_NE(lines.find("bad byte " + replacement + replacement), std::string::npos) << lines;
}

TEST_F(AppRun, ReportHasWallTimeBesideTheGameClockAndAStateHash) {
    AppOptions o = Options();
    o.Frames = 30;
    ASSERT_EQ(App(o).Run(), 0);
    auto r = Report();
    ASSERT_TRUE(r.is_object());
    EXPECT_NEAR(r["realTime"].get<double>(), 0.5, 1e-6) << "the virtual clock: 30 frames at 60 fps";
    EXPECT_GT(r["wallTime"].get<double>(), 0.0);
    // Wall time depends on the machine, so it gets only a loose range, while the virtual clock
    // must be exact: 30 / 60 = 0.5.
    EXPECT_LT(r["wallTime"].get<double>(), 600.0);
    ASSERT_TRUE(r["stateHash"].is_string());
    EXPECT_EQ(r["stateHash"].get<std::string>().size(), 16u);
}

TEST_F(AppRun, AnInputTrackThatIsNotAFileIsRefusedNotRead) {
    AppOptions o = Options();
    // The path exists and can be opened, so checking for existence is not enough; the file type
    // has to be tested before reading.
    o.InputFile = "/dev/zero";  // used to be read until memory ran out
    o.Frames = 5;
    EXPECT_EQ(App(o).Run(), static_cast<int>(ExitCode::BadInput));
    EXPECT_EQ(Log::CountContaining("/dev/zero: is not a regular file"), 1);
}

TEST(AppCommandLine, AnEmptySaveFolderIsRefused) {
    std::vector<std::string> args = {"wreckpark", "--headless", "--data-dir", ""};
    std::vector<char*> argv;
    // The pointers lead into the strings in args, so args must not change while argv is in use.
    // The empty last string still counts as an argument, which makes it a value given but empty,
    // not a missing one.
    for (auto& a : args) argv.push_back(a.data());
    AppOptions o;
    int exitCode = 0;
    auto message = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), o, exitCode);
    // A returned message means the command line was refused, and exitCode must then be non-zero.
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(message->find("--data-dir"), std::string::npos) << *message;
    EXPECT_NE(message->find("must not be empty"), std::string::npos) << *message;
}

}  // namespace
