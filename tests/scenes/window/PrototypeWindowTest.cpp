/*
 * Plays the prototype scene, saves a screenshot and judges it by the brightness of whole regions
 * rather than by comparing it with a stored image. Each test first checks the exit code, then
 * loads the picture, and skips if it can't be read. Regions are fractions of the width and height,
 * so the checks don't depend on the resolution.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "support/Png.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

struct Picture : testsupport::Picture {
    float At(int x, int y) const { return Luma(x, y); }
    // Mean and spread of a rectangle given in fractions of the picture.
    void Stats(float x0, float y0, float x1, float y1, float& mean, float& spread) const {
        // Summing values and squares together gives both results in one pass over the pixels.
        double s = 0, s2 = 0;
        int n = 0;
        // The end row and column are excluded: 0 to 0.15 of a height of 200 covers rows 0 to 29,
        // and an end of 1.0 stops at the last row. The rectangle must hold at least one pixel, as
        // the results divide by n.
        for (int y = static_cast<int>(y0 * H); y < static_cast<int>(y1 * H); ++y)
            for (int x = static_cast<int>(x0 * W); x < static_cast<int>(x1 * W); ++x) {
                double v = At(x, y);
                s += v;
                s2 += v * v;
                ++n;
            }
        mean = static_cast<float>(s / n);
        // Standard deviation: half the pixels at 0.2 and half at 0.6 give a mean square of 0.2,
        // less 0.16, so a spread of 0.2. Rounding can push an even area slightly below zero, which
        // the max keeps out of the root.
        spread = static_cast<float>(std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n))));
    }
};

bool Load(const std::string& path, Picture& p) { return testsupport::ReadPng(path, p); }

}  // namespace

// The play scene as a player sees it after five seconds of driving: car, shadow, ground and sky.
TEST(PrototypeWindow, ScreenshotAfterDrivingShowsTheCarOverGroundUnderSky) {
    std::string dir = testsupport::TempDir("window");
    engine::AppOptions o;
    o.Offscreen = true;
    o.Scene = "PrototypeScene";
    o.Frames = 300;
    o.Screenshot = dir + "/shot.png";
    o.AtFrame = 300;
    o.InputFile = testsupport::WriteTrack(
        R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},{"t":3.5,"axis":"Vertical","value":0.0}]})");
    auto run = testsupport::PlayGame(o);
    // Comes before the load, so a failed run is reported as a failure and not skipped as a missing
    // picture.
    ASSERT_EQ(run.ExitCode, 0);
    Picture p;
    if (!Load(o.Screenshot, p)) GTEST_SKIP() << "no picture: no GL path on this machine (see the log)";
    const nlohmann::json& r = run.Report;
    EXPECT_EQ(r["log"]["errors"], 0) << run.LogText;
    ASSERT_TRUE(r.contains("player"));
    // The throttle is released at 3.5 seconds, so the car must still be rolling when the run ends.
    EXPECT_GT(r["player"]["speed"].get<float>(), 3.0f);

    float skyMean, skySpread, carMean, carSpread, allMean, allSpread;
    p.Stats(0.0f, 0.0f, 1.0f, 0.15f, skyMean, skySpread);    // top band: sky
    p.Stats(0.35f, 0.45f, 0.65f, 0.85f, carMean, carSpread);  // where the chase camera keeps the car
    p.Stats(0.0f, 0.0f, 1.0f, 1.0f, allMean, allSpread);
    EXPECT_GT(allSpread, 0.05f) << "flat picture";
    EXPECT_GT(carSpread, 0.04f) << "nothing drawn where the car should be";
    // Takes the absolute difference because the car may be darker or brighter than the sky.
    EXPECT_GT(std::fabs(carMean - skyMean), 0.05f) << "the car region looks like the sky";
}

// The developer overlay is part of the picture: its panel darkens the sky in the top-left corner.
TEST(PrototypeWindow, AScreenshotWithTheDeveloperOverlayOpenShowsIt) {
    std::string dir = testsupport::TempDir("window");
    float corner[2] = {0, 0};
    // Two runs differing only in the overlay and the file name; the index also picks the slot in
    // corner.
    for (int open = 0; open < 2; ++open) {
        engine::AppOptions o;
        o.Headless = true;
        o.Scene = "PrototypeScene";
        o.DevOverlay = open == 1;
        o.Screenshot = dir + (open ? "/overlay.png" : "/plain.png");
        o.AtFrame = 30;
        auto run = testsupport::PlayGame(o);
        ASSERT_EQ(run.ExitCode, 0) << run.LogText;
        Picture p;
        if (!Load(o.Screenshot, p)) GTEST_SKIP() << "no picture: no GL path on this machine (see the log)";
        float spread = 0;
        p.Stats(0.02f, 0.03f, 0.2f, 0.15f, corner[open], spread);
    }
    // The sign matters: 0.7 plain against 0.4 with the overlay passes, while a corner that got
    // brighter fails.
    EXPECT_GT(corner[0] - corner[1], 0.2f) << "plain " << corner[0] << ", with the overlay " << corner[1];
}
