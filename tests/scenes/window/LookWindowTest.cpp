// The look as a player sees it: the play scene at both ends of the quality range and the prop
// gallery with its close-ups of the driver. Pictures stay in WP_SHOT_DIR when it is set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <stb/stb_image.h>

#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

struct Picture {
    int W = 0, H = 0;
    std::vector<unsigned char> Rgb;
    const unsigned char* At(int x, int y) const { return &Rgb[(static_cast<size_t>(y) * W + x) * 3]; }
};

bool Load(const std::string& path, Picture& p) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.W, &p.H, &channels, 3);
    if (!data) return false;
    p.Rgb.assign(data, data + static_cast<size_t>(p.W) * p.H * 3);
    stbi_image_free(data);
    return true;
}

// In a rectangle given in fractions of the picture (y from the top): distinct colours at 4 bits
// a channel, the luma spread, and the share of pixels a predicate picks.
struct Region {
    size_t Colours = 0;
    double Spread = 0;
    double Share = 0;
};
template <class Pick>
Region Measure(const Picture& p, float x0, float y0, float x1, float y1, Pick pick) {
    std::set<int> colours;
    double s = 0, s2 = 0;
    int n = 0, picked = 0;
    for (int y = static_cast<int>(y0 * p.H); y < static_cast<int>(y1 * p.H); ++y)
        for (int x = static_cast<int>(x0 * p.W); x < static_cast<int>(x1 * p.W); ++x) {
            const unsigned char* c = p.At(x, y);
            colours.insert((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
            double l = (0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]) / 255.0;
            s += l, s2 += l * l, ++n;
            picked += pick(c) ? 1 : 0;
        }
    Region r;
    r.Colours = colours.size();
    r.Spread = std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n)));
    r.Share = static_cast<double>(picked) / n;
    return r;
}
bool Any(const unsigned char*) { return false; }
// Light skin under daylight: warm, red over green over blue.
bool Skin(const unsigned char* c) { return c[0] > 140 && c[0] > c[1] + 15 && c[1] > c[2] + 5 && c[2] > 60; }

std::string ShotDir(const char* tag) {
    const char* keep = std::getenv("WP_SHOT_DIR");
    if (keep && *keep) {
        std::filesystem::create_directories(keep);
        return keep;
    }
    return testsupport::TempDir(tag);
}

TEST(LookWindow, PlaySceneAtLowAndHighIsColourfulAndReportsItsPreset) {
    for (const char* quality : {"low", "high"}) {
        SCOPED_TRACE(quality);
        engine::AppOptions o;
        o.Offscreen = true;
        o.Scene = "PrototypeScene";
        o.Quality = quality;
        o.Frames = 240;
        o.AtFrame = 240;
        o.Screenshot = ShotDir("look") + "/prototype_" + quality + ".png";
        o.InputFile = testsupport::WriteTrack(R"({"events":[{"t":0.0,"axis":"Vertical","value":1.0}]})");
        auto run = testsupport::PlayGame(o);
        ASSERT_EQ(run.ExitCode, 0);
        Picture p;
        if (!Load(o.Screenshot, p)) GTEST_SKIP() << "no picture: no GL path on this machine";
        EXPECT_EQ(run.Errors, 0) << run.LogText;
        const auto& render = run.Report["render"];
        EXPECT_EQ(render["quality"], std::string(quality) == "low" ? "Low" : "High");
        EXPECT_GT(render["staticBatches"].get<int>(), 0) << "the map's fixed geometry is not batched";
        Region all = Measure(p, 0, 0, 1, 1, Any);
        EXPECT_GT(all.Colours, 150u) << "few colours";
        EXPECT_GT(all.Spread, 0.05) << "flat picture";
        // The ground half is not one flat grey: texture, road paint and shadows.
        EXPECT_GT(Measure(p, 0, 0.55f, 1, 1, Any).Colours, 40u);
    }
}

TEST(LookWindow, PropGalleryAndTheDriverCloseUps) {
    engine::AppOptions o;
    o.Offscreen = true;
    o.Scene = "PropShowcase";
    o.Frames = 20;
    o.AtFrame = 20;
    o.Screenshot = ShotDir("look") + "/props.png";
    auto run = testsupport::PlayGame(o);
    ASSERT_EQ(run.ExitCode, 0);
    Picture p;
    if (!Load(o.Screenshot, p)) GTEST_SKIP() << "no picture: no GL path on this machine";
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    // The rows of props below the close-ups.
    Region rows = Measure(p, 0, 0.38f, 1, 0.7f, Any);
    EXPECT_GT(rows.Colours, 200u);
    EXPECT_GT(rows.Spread, 0.06);
    // Top left: the driver in flight, his face and hands in the middle of the frame.
    Region flight = Measure(p, 0.005f, 0.01f, 0.355f, 0.36f, Skin);
    EXPECT_GT(flight.Spread, 0.05);
    EXPECT_GT(flight.Share, 0.001) << "no face or hands in the flight close-up";
    // Top right: the parked car from the driver's side (behind tinted glass in the roof's shade
    // the driver is too dark for a colour test; SeatedDriverFitsTheSideWindow checks the fit).
    Region side = Measure(p, 0.645f, 0.01f, 0.995f, 0.36f, Any);
    EXPECT_GT(side.Spread, 0.05);
    EXPECT_GT(side.Colours, 100u);
}

}  // namespace
