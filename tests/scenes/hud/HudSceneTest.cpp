// The driving screen played headless at 1280x720: dashboard texts, the pause screen and its
// buttons, popups against the real driver, and the three touch schemes driven by finger tracks.
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneScript.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/CanvasGroup.h"
#include "game/player/PlayerController.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/CarStateUI.h"
#include "game/hud/MobileUI.h"
#include "game/hud/TouchSwitch.h"
#include "game/hud/Pause.h"
#include "game/hud/Popup.h"
#include "game/vehicle/CarController.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

using testsupport::PlayGame;
using testsupport::WriteTrack;

namespace {

struct Live {
    bool HasCar = false;
    float SpeedKmh = 0;
    int Gear = 0;
    bool ChangingGear = false;
    engine::Vec3 Position{0};
    float Heading = 0;  // degrees, positive turned right
    float PauseAlpha = -1, DashboardAlpha = -1;
};

Live ReadLive() {
    Live l;
    if (auto* pause = game::Pause::Instance())
        if (pause->Group()) l.PauseAlpha = pause->Group()->Alpha;
    auto* pc = game::PlayerController::Instance();
    game::CarController* car = pc ? pc->Car.Get() : nullptr;
    if (!car || !car->Node()) return l;
    l.HasCar = true;
    l.SpeedKmh = car->CurrentSpeed * 3.6f;
    l.Gear = car->CurrentGear;
    l.ChangingGear = car->InChangeGear();
    l.Position = car->Node()->Position();
    l.Heading = engine::math::SignedAngle(engine::math::Forward, engine::math::Flatten(car->Node()->Forward()),
                                          engine::math::Up);
    if (auto* dash = pc->Node()->GetComponentInChildren<game::CarStateUI>())
        if (auto* g = dash->Node()->GetComponent<engine::CanvasGroup>()) l.DashboardAlpha = g->Alpha;
    return l;
}

struct Outcome {
    testsupport::GameRun Game;
    Live End;
};

Outcome Play(const std::string& events, double seconds, bool touch = false, const std::string& scene = "PrototypeScene") {
    engine::AppOptions o;
    o.Scene = scene;
    o.Seconds = seconds;
    o.Touch = touch;
    o.InputFile = WriteTrack("{\"events\":[" + events + "]}");
    Outcome r;
    r.Game = PlayGame(o, {}, [&r] { r.End = ReadLive(); });
    EXPECT_EQ(r.Game.ExitCode, 0);
    return r;
}

std::string Key(double t, const char* key, bool down) {
    return "{\"t\":" + std::to_string(t) + ",\"key\":\"" + key + "\",\"down\":" + (down ? "true" : "false") + "}";
}
std::string Tap(double t, const char* key) { return Key(t, key, true) + "," + Key(t + 0.05, key, false); }
std::string Click(double t, float x, float y) {
    auto at = [&](double tt, bool down) {
        return "{\"t\":" + std::to_string(tt) + ",\"mouse\":[" + std::to_string(x) + "," + std::to_string(y) +
               "],\"buttonIndex\":0,\"down\":" + (down ? "true" : "false") + "}";
    };
    return at(t, true) + "," + at(t + 0.05, false);
}
std::string Finger(double t, int id, float x, float y, const char* phase) {
    return "{\"t\":" + std::to_string(t) + ",\"touch\":" + std::to_string(id) + ",\"pos\":[" + std::to_string(x) + "," +
           std::to_string(y) + "],\"phase\":\"" + phase + "\"}";
}
std::string Throttle(double t, float v) { return "{\"t\":" + std::to_string(t) + ",\"axis\":\"Vertical\",\"value\":" + std::to_string(v) + "}"; }

// Screen points of the pause buttons at 1280x720 (the 1920x1080 layout scaled by 2/3).
constexpr float ButtonsX = 640 - 360 * 2.0f / 3;
float ButtonY(float layoutY) { return 360 - (layoutY - 40) * 2.0f / 3; }
const float RestartY = ButtonY(55), MenuY = ButtonY(-165);

}  // namespace

// The speed text is the car's speed in km/h rounded to a whole number, and the gear reads as the car's.
TEST(HudScene, DashboardShowsTheCarsSpeedAndGear) {
    Outcome r = Play(Throttle(0.5, 1), 4.0);
    ASSERT_TRUE(r.End.HasCar) << r.Game.LogText;
    const auto& hud = r.Game.Report["hud"];
    EXPECT_GT(r.End.SpeedKmh, 30);
    EXPECT_EQ(hud["speedText"], std::to_string(engine::math::RoundToInt(r.End.SpeedKmh)) + " KM/H");
    std::string gear = r.End.ChangingGear ? "N" : game::CarStateUI::GearText(r.End.Gear);
    EXPECT_EQ(hud["gearText"], gear);
    EXPECT_EQ(hud["paused"], false);
    EXPECT_EQ(hud["touchScheme"], nullptr);  // a desktop without touch shows no touch controls
    EXPECT_EQ(r.Game.Report["log"]["errors"], 0) << r.Game.LogText;
}

// Escape freezes the game (no game time, no physics) while the pause screen fades in on real time
// and the dashboard fades out; Escape again continues from the same spot.
TEST(HudScene, EscapePausesAndEscapeAgainResumes) {
    const std::string drive = Throttle(0.5, 1) + "," + Tap(3.0, "Escape");
    Outcome early = Play(drive, 3.5);
    Outcome late = Play(drive, 5.0);
    ASSERT_TRUE(early.End.HasCar && late.End.HasCar) << early.Game.LogText;
    EXPECT_EQ(late.Game.Report["hud"]["paused"], true);
    EXPECT_EQ(late.Game.Report["hud"]["timeScale"], 0.0);
    EXPECT_DOUBLE_EQ(early.Game.Report["gameTime"].get<double>(), late.Game.Report["gameTime"].get<double>());
    EXPECT_LT(glm::distance(early.End.Position, late.End.Position), 1e-4f);
    EXPECT_GT(early.End.SpeedKmh, 20);  // it was moving when paused
    EXPECT_FLOAT_EQ(late.End.PauseAlpha, 1);
    EXPECT_FLOAT_EQ(late.End.DashboardAlpha, 0);

    Outcome resumed = Play(drive + "," + Tap(5.0, "Escape"), 6.5);
    EXPECT_EQ(resumed.Game.Report["hud"]["paused"], false);
    EXPECT_EQ(resumed.Game.Report["hud"]["timeScale"], 1.0);
    EXPECT_GT(glm::distance(resumed.End.Position, late.End.Position), 5.0f);
    EXPECT_FLOAT_EQ(resumed.End.PauseAlpha, 0);
    EXPECT_FLOAT_EQ(resumed.End.DashboardAlpha, 1);
    EXPECT_EQ(resumed.Game.Report["log"]["errors"], 0) << resumed.Game.LogText;
}

// Game keys do nothing under the pause screen: no respawn, restart or next car behind it.
TEST(HudScene, GameKeysWaitWhilePaused) {
    const std::string paused = Throttle(0.5, 1) + "," + Tap(2.0, "Escape");
    Outcome still = Play(paused, 4.0);
    Outcome pressed = Play(paused + "," + Tap(2.5, "R") + "," + Tap(3.0, "F3") + "," + Tap(3.5, "N"), 4.0);
    EXPECT_EQ(pressed.Game.Report["hud"]["paused"], true);
    EXPECT_EQ(pressed.Game.Report["hud"]["timeScale"], 0.0);
    EXPECT_LT(glm::distance(still.End.Position, pressed.End.Position), 1e-4f);
    EXPECT_EQ(pressed.Game.Report["frames"], still.Game.Report["frames"]);
    EXPECT_EQ(pressed.Game.Report["log"]["errors"], 0) << pressed.Game.LogText;
}

// The kick's aim runs in slow motion; pausing in it and resuming goes back to the slow motion, and
// letting go of the kick key on the pause screen does not throw the driver.
TEST(HudScene, PauseInTheKickAimResumesToItsSlowMotion) {
    const std::string aim = Throttle(0.5, 1) + "," + Key(2.0, "E", true) + "," + Tap(2.5, "Escape");
    Outcome paused = Play(aim + "," + Key(3.0, "E", false), 3.5);
    EXPECT_EQ(paused.Game.Report["hud"]["timeScale"], 0.0);
    EXPECT_EQ(paused.Game.Report["driver"]["kicked"], false);

    Outcome resumed = Play(aim + "," + Tap(3.0, "Escape"), 3.5);
    EXPECT_EQ(resumed.Game.Report["hud"]["paused"], false);
    EXPECT_NEAR(resumed.Game.Report["hud"]["timeScale"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(resumed.Game.Report["log"]["errors"], 0) << resumed.Game.LogText;
}

// Restart on the pause screen loads the scene again, unpaused, with the car back at its start.
TEST(HudScene, RestartFromThePauseScreenStartsTheSceneAgain) {
    Outcome start = Play("", 1.0);
    const std::string drive = Throttle(0.2, 1) + "," + Throttle(2.0, 0) + "," + Tap(2.2, "Escape");
    Outcome moved = Play(drive, 3.0);
    ASSERT_GT(glm::distance(start.End.Position, moved.End.Position), 5.0f);
    Outcome restarted = Play(drive + "," + Click(3.0, ButtonsX, RestartY), 5.0);
    EXPECT_EQ(restarted.Game.Report["scene"], "PrototypeScene");
    EXPECT_EQ(restarted.Game.Report["hud"]["paused"], false);
    EXPECT_EQ(restarted.Game.Report["hud"]["timeScale"], 1.0);
    ASSERT_TRUE(restarted.End.HasCar);
    EXPECT_LT(glm::distance(start.End.Position, restarted.End.Position), 1.0f);
    EXPECT_EQ(restarted.Game.Report["log"]["errors"], 0) << restarted.Game.LogText;
}

// Menu on the pause screen leaves for the menu (a scene started on its own has no dialog to ask).
TEST(HudScene, MenuFromThePauseScreenLeavesForTheMenu) {
    Outcome r = Play(Tap(1.0, "Escape") + "," + Click(2.0, ButtonsX, MenuY), 4.0);
    EXPECT_EQ(r.Game.Report["scene"], "Menu");
    EXPECT_EQ(r.Game.Report["hud"]["timeScale"], 1.0);
    EXPECT_EQ(r.Game.Report["log"]["errors"], 0) << r.Game.LogText;
}

// The driver in flight refuses popups unless the caller ignores him; the title is kept either way.
TEST(HudScene, KickedDriverRefusesPopupsThatDoNotIgnoreHim) {
    struct Answers {
        bool HasPopup = false, Plain = false, Ignoring = false;
        std::string TitleKey;
    };
    auto ask = [](const std::string& events) {
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Seconds = 4.0;
        o.InputFile = WriteTrack("{\"events\":[" + events + "]}");
        Answers a;
        auto run = PlayGame(o, {}, [&a] {
            game::Popup* popup = game::Popup::Instance();
            if (!popup) return;
            a.HasPopup = true;
            a.Plain = popup->ShowPopup("Crash", "+5", 3, 2, false);
            a.TitleKey = popup->TitleKey;
            a.Ignoring = popup->ShowPopup("Record", "12 m", 3, 2, true);
        });
        EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
        return a;
    };
    Answers seated = ask(Throttle(0.5, 1));
    ASSERT_TRUE(seated.HasPopup);
    EXPECT_TRUE(seated.Plain);
    Answers kicked = ask(Throttle(0.5, 1) + "," + Key(2.0, "E", true) + "," + Key(2.3, "E", false));
    EXPECT_FALSE(kicked.Plain);
    EXPECT_EQ(kicked.TitleKey, "Crash");
    EXPECT_TRUE(kicked.Ignoring);
}

namespace {
// Shows a long crash score one second into the drive, as the stunt scoring will.
struct ShowScoreAtOneSecond : engine::SceneScript {
    bool Done = false;
    void OnFrame() override {
        if (Done || engine::Time::RealtimeSinceStartup() < 1) return;
        if (auto* popup = game::Popup::Instance()) Done = popup->ShowPopup("CRASH", "+250", 999, 60, true);
    }
};
}  // namespace

// The kick and the respawn clear a score still on screen.
TEST(HudScene, KickAndRespawnClearTheScoreOnScreen) {
    auto play = [](const std::string& events) {
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Seconds = 4.0;
        o.InputFile = WriteTrack("{\"events\":[" + events + "]}");
        return PlayGame(o, [](engine::App& app) {
            app.GetEngine()->ActiveSceneChanged.AddListener([](const std::string&, engine::Scene*) {
                engine::SceneNode::Create("Score Probe")->AddComponent<ShowScoreAtOneSecond>();
            });
        });
    };
    auto kept = play(Throttle(0.5, 1));
    EXPECT_EQ(kept.Report["hud"]["popup"]["visible"], true);
    EXPECT_EQ(kept.Report["hud"]["popup"]["value"], "+250");
    auto kicked = play(Throttle(0.5, 1) + "," + Key(2.0, "E", true) + "," + Key(2.3, "E", false));
    EXPECT_EQ(kicked.Report["driver"]["kicked"], true);
    EXPECT_EQ(kicked.Report["hud"]["popup"]["visible"], false);
    auto respawned = play(Throttle(0.5, 1) + "," + Tap(2.0, "R"));
    EXPECT_EQ(respawned.Report["hud"]["popup"]["visible"], false);
    EXPECT_EQ(respawned.Report["log"]["errors"], 0) << respawned.LogText;
}

// Touch schemes at 1280x720: fingers on the overlay drive the car forward and turn it right.
namespace {
constexpr float K = 2.0f / 3;  // layout units to pixels
const float GasX = 1280 - 150 * K, GasY = 720 - 190 * K;
const float RightX = 380 * K, RightY = 720 - 170 * K;
const float SchemeX = 620 * K, SchemeY = 70 * K;
const float WheelX = 250 * K, WheelY = 720 - 240 * K, WheelR = 100 * K;

std::string TapFinger(double t, int id, float x, float y) {
    return Finger(t, id, x, y, "Began") + "," + Finger(t + 0.1, id, x, y, "Ended");
}
std::string HoldGas(double from, double to) {
    return Finger(from, 0, GasX, GasY, "Began") + "," + Finger(to, 0, GasX, GasY, "Ended");
}
}  // namespace

struct SchemeCase {
    const char* Name;
    int SchemePresses;      // taps on the scheme button from the first scheme
    std::string Steering;   // fingers or tilt that steer right from t = 2.5 s
};

class TouchScheme : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(TouchScheme, DrivesForwardAndSteersRight) {
    const SchemeCase& c = GetParam();
    std::string events = HoldGas(1.0, 5.0);
    for (int i = 0; i < c.SchemePresses; ++i) events += "," + TapFinger(0.3 + 0.3 * i, 1, SchemeX, SchemeY);
    Outcome straight = Play(events, 5.0, true);
    Outcome turned = Play(events + "," + c.Steering, 5.0, true);
    EXPECT_EQ(turned.Game.Report["hud"]["touchScheme"], c.Name);
    EXPECT_GT(straight.End.SpeedKmh, 25);
    EXPECT_NEAR(straight.End.Heading, 0, 3);
    EXPECT_GT(turned.End.Heading, 10) << c.Name;
    EXPECT_GT(turned.End.SpeedKmh, 15);
    EXPECT_EQ(turned.Game.Report["log"]["errors"], 0) << turned.Game.LogText;
}

INSTANTIATE_TEST_SUITE_P(
    HudScene, TouchScheme,
    ::testing::Values(
        SchemeCase{"Buttons", 0, Finger(2.5, 2, RightX, RightY, "Began") + "," + Finger(3.5, 2, RightX, RightY, "Ended")},
        // A quarter turn clockwise from the top of the wheel, held.
        SchemeCase{"Wheel", 1,
                   Finger(2.5, 2, WheelX, WheelY - WheelR, "Began") + "," +
                       Finger(2.6, 2, WheelX + WheelR * 0.7f, WheelY - WheelR * 0.7f, "Moved") + "," +
                       Finger(2.7, 2, WheelX + WheelR, WheelY, "Moved") + "," + Finger(3.5, 2, WheelX + WheelR, WheelY, "Ended")},
        // 27.5 degrees of tilt to the right, then level again.
        SchemeCase{"Tilt", 2, "{\"t\":2.5,\"accel\":[0.30556,0,-0.95]},{\"t\":3.5,\"accel\":[0,0,-1]}"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without --touch the overlay stays away until the first finger lands, then shows the stored scheme.
TEST(HudScene, FirstTouchSwitchesTheTouchControlsOn) {
    Outcome before = Play(Throttle(0.5, 0), 2.0);
    EXPECT_EQ(before.Game.Report["hud"]["touchScheme"], nullptr);
    Outcome after = Play(TapFinger(1.0, 0, 640, 200), 2.0);
    EXPECT_EQ(after.Game.Report["hud"]["touchScheme"], "Buttons");
    EXPECT_EQ(after.Game.Report["log"]["errors"], 0) << after.Game.LogText;
}

// The pause screen lists today's quests; a finished one is collected from its row, and pays once.
TEST(HudScene, PauseListsTodaysQuestsAndCollectsAFinishedOne) {
    std::string folder = testsupport::TempDir("hudquests");
    auto play = [&](const std::string& events, double seconds) {
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.DataDir = folder;
        o.Now = "2027-01-05T11:00:00";
        o.Seconds = seconds;
        o.InputFile = WriteTrack("{\"events\":[" + events + "]}");
        size_t rows = 0;
        auto run = PlayGame(o, {}, [&rows] {
            if (auto* pause = game::Pause::Instance()) rows = pause->QuestRowCount();
        });
        return std::make_pair(run, rows);
    };
    // Into the water pool: the day's "drown your car" quest is done.
    auto [drive, unused] = play(Throttle(0.5, 1) + R"(,{"t":3.5,"axis":"Horizontal","value":-0.3},{"t":3.5,"axis":"Vertical","value":0.6})", 14);
    (void)unused;
    ASSERT_EQ(drive.Report["economy"]["quests"][3]["name"], "quest_drown_1") << drive.Report["economy"].dump();
    ASSERT_EQ(drive.Report["economy"]["quests"][3]["progress"], 1);
    const double before = drive.Report["economy"]["dollars"].get<double>();

    auto [paused, rows] = play(Tap(1.0, "Escape") + R"(,{"t":2.0,"click":"Quest Row 3"},{"t":2.5,"click":"Quest Row 3"})", 3.5);
    EXPECT_EQ(rows, 4u);
    EXPECT_EQ(paused.Report["hud"]["paused"], true);
    EXPECT_EQ(paused.Report["economy"]["quests"][3]["collected"], true);
    EXPECT_EQ(paused.Report["economy"]["dollars"].get<double>(), before + 250);  // clicked twice, paid once
    EXPECT_EQ(paused.Report["log"]["errors"], 0) << paused.LogText;
    std::filesystem::remove_all(folder);
}

namespace {
// Records how far the KICK button's scale strays from 1 over a ride.
struct KickScaleProbe : engine::SceneScript {
    static inline float MaxDeviation = 0;
    void OnFrame() override {
        auto* ui = game::MobileUI::Instance();
        if (!ui || !ui->KickDriverBtn) return;
        float s = ui->KickDriverBtn->Node()->GetComponent<engine::RectTransform>()->Scale.x;
        MaxDeviation = std::max(MaxDeviation, std::abs(s - 1));
    }
};
}  // namespace

// The KICK button pulses in the first ride until it is pressed, and never again on this device.
TEST(HudScene, KickButtonPulsesUntilFirstPressed) {
    std::string folder = testsupport::TempDir("hudpulse");
    auto ride = [&](const std::string& events, double seconds) {
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.DataDir = folder;
        o.Touch = true;
        o.Seconds = seconds;
        o.InputFile = WriteTrack("{\"events\":[" + events + "]}");
        KickScaleProbe::MaxDeviation = 0;
        float end = -1;
        PlayGame(
            o,
            [](engine::App& app) {
                app.GetEngine()->ActiveSceneChanged.AddListener([](const std::string&, engine::Scene*) {
                    engine::SceneNode::Create("Kick Probe")->AddComponent<KickScaleProbe>();
                });
            },
            [&end] {
                auto* ui = game::MobileUI::Instance();
                if (ui && ui->KickDriverBtn) end = ui->KickDriverBtn->Node()->GetComponent<engine::RectTransform>()->Scale.x;
            });
        return end;
    };
    const float KickX = 1280 - 150 * K, KickY = 720 - 640 * K;
    ride("", 2.0);
    EXPECT_NEAR(KickScaleProbe::MaxDeviation, 0.1f, 0.02f);  // between about 0.9 and 1.1
    float pressed = ride(TapFinger(1.0, 0, KickX, KickY) + "," + Throttle(1.5, 0), 3.0);
    EXPECT_NEAR(pressed, 1, 1e-3f);  // the press ends it (the press effect settles back to 1)
    ride("", 2.0);  // the next ride on this device
    EXPECT_LT(KickScaleProbe::MaxDeviation, 1e-4f);
    std::filesystem::remove_all(folder);
}

// A desktop shows the kick and flight key hints, not the touch flight pad or the KICK square; a
// touch screen the other way round.
TEST(HudScene, TouchPadsOnlyWhereTouchIsInUse) {
    struct Seen {
        bool Pad = false, KickButton = false, KickHint = false, FlyHint = false;
    };
    auto look = [](bool touch) {
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Seconds = 1.0;
        o.Touch = touch;
        Seen seen;
        PlayGame(o, {}, [&seen] {
            auto* sw = engine::Engine::Instance()->FindObjectOfType<game::TouchSwitch>();
            auto* kickHud = sw ? sw->Node()->Root() : nullptr;
            if (kickHud && kickHud->FindPath("Fly Controls/Left")) {
                seen.Pad = kickHud->FindPath("Fly Controls/Left")->ActiveInHierarchy();
                seen.KickHint = kickHud->FindPath("Kick Hint")->ActiveInHierarchy();
                seen.FlyHint = kickHud->FindPath("Fly Controls/Key Hint")->ActiveInHierarchy();
            }
            auto* ui = game::MobileUI::Instance();
            seen.KickButton = ui && ui->KickDriverBtn && ui->KickDriverBtn->Node()->ActiveInHierarchy();
        });
        return seen;
    };
    Seen desktop = look(false);
    EXPECT_FALSE(desktop.Pad);
    EXPECT_FALSE(desktop.KickButton);
    EXPECT_TRUE(desktop.KickHint);
    EXPECT_TRUE(desktop.FlyHint);
    Seen touch = look(true);
    EXPECT_TRUE(touch.Pad);
    EXPECT_TRUE(touch.KickButton);
    EXPECT_FALSE(touch.KickHint);
    EXPECT_FALSE(touch.FlyHint);
}
