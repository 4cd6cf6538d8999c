// Offscreen pictures of the same full-throttle run before and after the crash wall.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/main/GameSetup.h"
#include "support/Png.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

using testsupport::Picture;

bool Load(const std::string& path, Picture& p) { return testsupport::ReadPng(path, p); }

int RunApp(const std::string& dir, int frame, const std::string& png, const std::string& report) {
    engine::AppOptions o;
    o.Offscreen = true;
    o.Scene = "PrototypeScene";
    o.Frames = frame;
    o.Screenshot = png;
    o.AtFrame = frame;
    o.InputFile = testsupport::WriteTrack(R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0}]})");
    o.DataDir = dir;
    o.ReportFile = report;
    return testsupport::PlayGame(o).ExitCode;
}

// One run of full throttle with a screenshot at `frame`, in a child process: one offscreen app per
// process, as the game runs. Returns the report (empty on a failed run).
nlohmann::json Shoot(const std::string& dir, int frame, const std::string& png) {
    std::string report = dir + "/report-" + std::to_string(frame) + ".json";
    pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) _exit(RunApp(dir, frame, png, report));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return nlohmann::json::parse(std::ifstream(report));
}


// Mean absolute colour difference (0..255) over a rectangle given in fractions of the picture.
float Difference(const Picture& a, const Picture& b, float x0, float y0, float x1, float y1) {
    double sum = 0;
    long n = 0;
    for (int y = static_cast<int>(y0 * a.H); y < static_cast<int>(y1 * a.H); ++y)
        for (int x = static_cast<int>(x0 * a.W); x < static_cast<int>(x1 * a.W); ++x)
            for (int c = 0; c < 3; ++c) {
                size_t i = static_cast<size_t>((y * a.W + x) * 3 + c);
                sum += std::abs(int(a.Rgb[i]) - int(b.Rgb[i]));
                ++n;
            }
    return n > 0 ? static_cast<float>(sum / static_cast<double>(n)) : 0.0f;
}

TEST(CrashCarWindow, AfterTheWallTheCarLooksDifferent) {
    std::string dir = testsupport::TempDir("crashcar-window");
    std::string before = dir + "/before.png", after = dir + "/after.png";
    nlohmann::json rb = Shoot(dir, 120, before);
    nlohmann::json ra = Shoot(dir, 500, after);
    ASSERT_FALSE(rb.is_null());
    ASSERT_FALSE(ra.is_null());
    Picture a, b;
    if (!Load(before, a) || !Load(after, b)) GTEST_SKIP() << "no picture: no GL path on this machine (see the log)";
    ASSERT_EQ(a.W, b.W);
    ASSERT_EQ(a.H, b.H);
    EXPECT_EQ(rb["log"]["errors"], 0) << rb["log"]["lines"].dump(1);
    EXPECT_EQ(ra["log"]["errors"], 0) << ra["log"]["lines"].dump(1);
    EXPECT_GT(ra["player"]["damage"]["maxDent"].get<float>(), 0.1f);
    // The chase camera keeps the car in the lower middle; the wall behind it changes the
    // background too, so the car's region must differ clearly more than the sky band.
    float car = Difference(a, b, 0.35f, 0.45f, 0.65f, 0.85f);
    float sky = Difference(a, b, 0.0f, 0.0f, 1.0f, 0.1f);
    EXPECT_GT(car, 8.0f) << "sky " << sky;
    EXPECT_GT(car, sky) << "car " << car;
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
