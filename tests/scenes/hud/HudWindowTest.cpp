// Pictures of the driving screen at 1280x720: the popup over the drive and the pause screen.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"
#include "game/hud/Popup.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

struct Rgb {
    int W = 0, H = 0;
    std::vector<unsigned char> Px;
    // Mean colour of a rectangle given in pixels.
    engine::Vec3 Mean(int x0, int y0, int x1, int y1) const {
        engine::Vec3 s(0);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &Px[static_cast<size_t>((y * W + x) * 3)];
                s += engine::Vec3(p[0], p[1], p[2]) / 255.0f;
                ++n;
            }
        return s / static_cast<float>(n);
    }
};

bool Load(const std::string& path, Rgb& p) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.W, &p.H, &channels, 3);
    if (!data) return false;
    p.Px.assign(data, data + static_cast<size_t>(p.W * p.H * 3));
    stbi_image_free(data);
    return true;
}

// Shows a crash score one second into the drive, as the stunt scoring will.
struct ShowCrashScore : engine::SceneScript {
    bool Done = false;
    void OnFrame() override {
        if (Done || engine::Time::RealtimeSinceStartup() < 1) return;
        if (auto* popup = game::Popup::Instance()) Done = popup->ShowPopup("CRASH", "+250", 999, 60, true);
    }
};

testsupport::GameRun Shoot(const std::string& file, int frame, const std::string& events, bool popup) {
    engine::AppOptions o;
    o.Offscreen = true;
    o.Scene = "PrototypeScene";
    o.Frames = frame;
    o.Screenshot = file;
    o.AtFrame = frame;
    o.InputFile = testsupport::WriteTrack("{\"events\":[" + events + "]}");
    return testsupport::PlayGame(o, [popup](engine::App& app) {
        if (!popup) return;
        app.GetEngine()->ActiveSceneChanged.AddListener([](const std::string&, engine::Scene*) {
            engine::SceneNode::Create("Score Probe")->AddComponent<ShowCrashScore>();
        });
    });
}

}  // namespace

// The popup sits at the top centre under its orange accent, with the score in light text.
TEST(HudWindow, PopupShowsItsAccentAtTheTopCentre) {
    std::string dir = testsupport::TempDir("hudwindow");
    auto run = Shoot(dir + "/popup.png", 120, R"({"t":0.2,"axis":"Vertical","value":1.0})", true);
    ASSERT_EQ(run.ExitCode, 0);
    Rgb p;
    if (!Load(dir + "/popup.png", p)) GTEST_SKIP() << "no picture: no GL path on this machine";
    EXPECT_EQ(run.Report["hud"]["popup"]["title"], "CRASH");
    // The accent: a 4-pixel band 73 px from the top (110 layout units down, 2/3 scale).
    engine::Vec3 accent = p.Mean(500, 75, 780, 77);
    EXPECT_GT(accent.r, 0.8f);
    EXPECT_GT(accent.g, 0.5f);
    EXPECT_LT(accent.b, 0.4f);
    // Beside the popup the sky is untouched.
    engine::Vec3 sky = p.Mean(60, 75, 200, 77);
    EXPECT_GT(sky.b, accent.b + 0.3f);
}

// Paused, the scene behind is dimmed: the ground under the pause screen is darker than when driving.
TEST(HudWindow, PauseScreenDimsTheSceneBehindIt) {
    std::string dir = testsupport::TempDir("hudwindow");
    auto driving = Shoot(dir + "/drive.png", 150, "", false);
    auto paused = Shoot(dir + "/pause.png", 150,
                        R"({"t":1.0,"key":"Escape","down":true},{"t":1.05,"key":"Escape","down":false})", false);
    Rgb a, b;
    if (!Load(dir + "/drive.png", a) || !Load(dir + "/pause.png", b)) GTEST_SKIP() << "no picture";
    EXPECT_EQ(paused.Report["hud"]["paused"], true);
    engine::Vec3 before = a.Mean(20, 20, 200, 120), after = b.Mean(20, 20, 200, 120);  // sky in the corner
    EXPECT_LT(after.r + after.g + after.b, (before.r + before.g + before.b) * 0.5f);
    EXPECT_EQ(paused.Report["log"]["errors"], 0) << paused.LogText;
}
