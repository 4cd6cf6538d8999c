// Pictures of the throw in the play scene: the aiming bar, the flight and the landed driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// The pictures stay in WP_SHOT_DIR when it is set, for a person to look at.
std::string ShotDir() {
    const char* keep = std::getenv("WP_SHOT_DIR");
    if (keep && *keep) {
        std::filesystem::create_directories(keep);
        return keep;
    }
    return testsupport::TempDir("driverwindow");
}

// One run of the throw track with a picture at `frame`; false when no picture could be written.
bool Shoot(int frame, const std::string& name, Picture& p) {
    engine::AppOptions o;
    o.Offscreen = true;
    o.Scene = "PrototypeScene";
    o.Frames = frame;
    o.Screenshot = ShotDir() + "/" + name + ".png";
    o.AtFrame = frame;
    o.InputFile = testsupport::WriteTrack(
        R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0},{"t":3.0,"key":"E","down":true},{"t":3.4,"key":"E","down":false}]})");
    auto run = testsupport::PlayGame(o);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    return Load(o.Screenshot, p);
}

// Share of pixels in a rectangle (fractions of the picture) close to the bar's amber.
float AmberShare(const Picture& p, float x0, float y0, float x1, float y1) {
    int n = 0, hit = 0;
    for (int y = static_cast<int>(y0 * p.H); y < static_cast<int>(y1 * p.H); ++y)
        for (int x = static_cast<int>(x0 * p.W); x < static_cast<int>(x1 * p.W); ++x, ++n) {
            const unsigned char* c = p.At(x, y);
            hit += c[0] > 150 && c[1] > 90 && c[2] < 90 && c[0] - c[2] > 90;
        }
    return n ? static_cast<float>(hit) / static_cast<float>(n) : 0;
}

TEST(DriverWindow, AimingShowsTheKickBarAtTheBottomCentre) {
    Picture p;
    // E went down at frame 180 and comes up at 204: the bar has faded in and is filling.
    if (!Shoot(202, "aim", p)) GTEST_SKIP() << "no picture: no GL path on this machine";
    // The bar's amber fill sits at the bottom centre, below the car; the band above it has none.
    EXPECT_GT(AmberShare(p, 0.3f, 0.88f, 0.7f, 0.97f), 0.05f);
    EXPECT_LT(AmberShare(p, 0.3f, 0.55f, 0.7f, 0.75f), 0.01f);
}

TEST(DriverWindow, FlightPictureIsNotAFlatColour) {
    Picture p;
    if (!Shoot(240, "flight", p)) GTEST_SKIP() << "no picture: no GL path on this machine";
    double s = 0, s2 = 0;
    const int n = p.W * p.H;
    for (int y = 0; y < p.H; ++y)
        for (int x = 0; x < p.W; ++x) {
            double v = p.Luma(x, y);
            s += v;
            s2 += v * v;
        }
    const double mean = s / n;
    const double spread = std::sqrt(std::max(0.0, s2 / n - mean * mean));
    EXPECT_GT(spread, 0.05) << "mean " << mean;
    // Sky above, ground below: the view is the world, not a cleared screen.
    float skyTop = 0, groundBottom = 0;
    for (int x = 0; x < p.W; ++x) {
        skyTop += p.Luma(x, p.H / 20);
        groundBottom += p.Luma(x, p.H * 3 / 4);
    }
    EXPECT_GT(skyTop / p.W, groundBottom / p.W + 0.1f);
}

TEST(DriverWindow, LandedDriverPicture) {
    Picture p;
    if (!Shoot(400, "landed", p)) GTEST_SKIP() << "no picture: no GL path on this machine";
    // The flight camera looks down at the body in the middle: the scene's driver wears a blue
    // jacket, a colour the asphalt, lines and sky around him do not have.
    int blueCentre = 0, blueRing = 0, nc = 0, nr = 0;
    for (int y = p.H * 2 / 5; y < p.H * 3 / 5; ++y)
        for (int x = p.W * 2 / 5; x < p.W * 3 / 5; ++x) {
            bool inner = std::abs(x - p.W / 2) < p.W / 30 && std::abs(y - p.H / 2) < p.H / 20;
            const unsigned char* c = p.At(x, y);
            bool blue = c[2] > c[0] + 40 && c[2] > c[1] + 10;
            (inner ? blueCentre : blueRing) += blue;
            ++(inner ? nc : nr);
        }
    float centreShare = static_cast<float>(blueCentre) / nc, ringShare = static_cast<float>(blueRing) / nr;
    EXPECT_GT(centreShare, 0.05f) << "no body in the middle of the picture";
    EXPECT_GT(centreShare, 3 * ringShare);
}

}  // namespace
