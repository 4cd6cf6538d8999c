#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "support/Png.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

// Mean and spread of the brightness of a rectangle (fractions of the picture).
bool RegionStats(const std::string& path, float x0, float y0, float x1, float y1, float& mean, float& spread) {
    testsupport::Picture p;
    if (!testsupport::ReadPng(path, p)) return false;
    double s = 0, s2 = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * p.H); y < static_cast<int>(y1 * p.H); ++y)
        for (int x = static_cast<int>(x0 * p.W); x < static_cast<int>(x1 * p.W); ++x) {
            double v = p.Luma(x, y);
            s += v;
            s2 += v * v;
            ++n;
        }
    mean = static_cast<float>(s / n);
    spread = static_cast<float>(std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n))));
    return true;
}

}  // namespace

// The menu as a player first sees it: the balance bar top right and today's quests below it, dark
// panels with readable text over the bright sky and ground.
TEST(EconomyWindow, MenuShowsTheBalancesAndTodaysQuests) {
    std::string dir = testsupport::TempDir("window");
    engine::AppOptions o;
    o.Offscreen = true;
    o.Frames = 200;
    o.Screenshot = dir + "/menu.png";
    o.AtFrame = 200;
    auto run = testsupport::PlayGame(o);
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "Menu");
    float mean = 0, spread = 0;
    if (!RegionStats(o.Screenshot, 0.70f, 0.025f, 0.98f, 0.09f, mean, spread))
        GTEST_SKIP() << "no picture: no GL path on this machine (see the log)";
    EXPECT_LT(mean, 0.35f) << "no balance bar";
    EXPECT_GT(spread, 0.08f) << "no figures on the balance bar";
    ASSERT_TRUE(RegionStats(o.Screenshot, 0.70f, 0.34f, 0.97f, 0.68f, mean, spread));
    EXPECT_LT(mean, 0.35f) << "no quest panel";
    EXPECT_GT(spread, 0.08f) << "no quest rows";
    float skyMean = 0, skySpread = 0;
    ASSERT_TRUE(RegionStats(o.Screenshot, 0.0f, 0.0f, 0.2f, 0.1f, skyMean, skySpread));
    EXPECT_GT(skyMean, 0.5f);
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}
