// The game's loop played from the menu with button clicks only: map list, garage, buy, ready,
// drive, and back to the menu.
#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
#include "engine/render/MeshRenderer.h"
#include "game/frame/LoadingScreen.h"
#include "game/garage/AutoPark.h"
#include "game/vehicle/Wheel.h"
#include "game/garage/CarTransfer.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "platform/PrefsStore.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

namespace {

using testsupport::PlayGame;
using testsupport::WriteTrack;

std::string Clicks(const std::vector<std::pair<double, std::string>>& clicks, const std::string& extra = "") {
    std::string s = R"({"events":[)";
    for (size_t i = 0; i < clicks.size(); ++i)
        s += (i ? "," : "") + nlohmann::json{{"t", clicks[i].first}, {"click", clicks[i].second}}.dump();
    s += extra + "]}";
    return s;
}

// Main screen -> free ride -> the crash-test map -> garage: preview the second car, buy it, ready.
const std::vector<std::pair<double, std::string>> BuyAndDrive = {
    {3.0, "Free Ride Button"},
    {3.8, "PrototypeScene Button"},
    {4.8, "/Garage Canvas/Car List/Content/HatchbackRS/Icon"},
    {5.6, "Main Button"},
    {6.4, "Main Button"},
};

engine::AppOptions Options(double seconds, const std::string& track, const std::string& dataDir = "") {
    engine::AppOptions o;
    o.Seconds = seconds;
    o.InputFile = WriteTrack(track);
    o.DataDir = dataDir;
    return o;
}

void GrantDollars(float dollars) {
    if (auto* s = platform::PrefsStore::Instance()) s->SetFloat("Economics_BalanceDollars", dollars);
}

std::string ShownDollars() {
    auto* e = engine::Engine::Instance();
    auto* n = e ? e->Find("/Economy Menu/Balance Bar/Dollars Text") : nullptr;
    auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->Content : "(no label)";
}

TEST(MenuLoop, BuyTheSecondCarAndDriveItWithItsPaint) {
    auto run = PlayGame(Options(11, Clicks(BuyAndDrive)), [](engine::App&) { GrantDollars(5000); });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "PrototypeScene") << run.LogText;
    ASSERT_TRUE(run.Report.contains("player")) << run.LogText;
    EXPECT_EQ(run.Report["player"]["car"], "HatchbackRS");
    EXPECT_EQ(run.Report["player"]["paint"], "CarPaintBlue");
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

TEST(MenuLoop, BackFromTheDriveShowsTheMainScreenWithTheNewBalance) {
    // Escape pauses the drive; the pause screen's Menu asks first, and yes leaves for the menu.
    std::string escape = R"(,{"t":12.0,"key":"Escape","down":true},{"t":12.1,"key":"Escape","down":false},)"
                         R"({"t":12.6,"click":"/PauseScreen/Buttons/Menu"},{"t":13.2,"click":"Agree Button"})";
    std::string shown;
    int carriers = -1;
    auto run = PlayGame(Options(19, Clicks(BuyAndDrive, escape)), [](engine::App&) { GrantDollars(5000); }, [&] {
        shown = ShownDollars();
        // The wheels carried into the drive are gone once the menu is back.
        carriers = 0;
        for (auto* root : engine::Engine::Instance()->PersistentScene().RootNodes()) carriers += root->Name == "Rim";
    });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "Menu") << run.LogText;
    EXPECT_EQ(run.Report["menu"]["window"], "Main");
    EXPECT_EQ(run.Report["garage"]["car"], "HatchbackRS");
    EXPECT_EQ(run.Report["garage"]["owned"], (nlohmann::json{"Hatchback", "HatchbackRS"}));
    EXPECT_EQ(shown, "2500");
    EXPECT_EQ(carriers, 0);
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

TEST(MenuLoop, ABoughtCarIsStillOwnedAndChosenAfterARestart) {
    std::string dir = testsupport::TempDir("menu-save");
    auto first = PlayGame(Options(7, Clicks(BuyAndDrive), dir), [](engine::App&) { GrantDollars(5000); });
    ASSERT_EQ(first.ExitCode, 0);
    auto second = PlayGame(Options(4, R"({"events":[]})", dir));
    ASSERT_EQ(second.ExitCode, 0);
    EXPECT_EQ(second.Report["scene"], "Menu");
    EXPECT_EQ(second.Report["garage"]["owned"], (nlohmann::json{"Hatchback", "HatchbackRS"})) << second.LogText;
    EXPECT_EQ(second.Report["garage"]["car"], "HatchbackRS");
    EXPECT_EQ(second.Report["log"]["errors"], 0) << second.LogText;
    std::filesystem::remove_all(dir);
}

TEST(MenuLoop, TooLittleMoneyBuysNothingAndTheCarCannotBeDriven) {
    // 1000 Dollars of a new install against a 2500 Dollar car: both presses of its buy button do
    // nothing, and there is no ready button for a car not owned.
    std::string shown;
    auto run = PlayGame(Options(11, Clicks(BuyAndDrive)), {}, [&] { shown = ShownDollars(); });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "Menu");
    EXPECT_EQ(run.Report["menu"]["window"], "Garage");
    EXPECT_EQ(run.Report["garage"]["owned"], (nlohmann::json{"Hatchback"}));
    EXPECT_EQ(shown, "1000");
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

// The transfer's tuned top-speed factor reaches the driving car: a car tuned low is held back, one
// tuned to its full limit is not.
TEST(MenuLoop, TunedTopSpeedLimitsTheDrivingCar) {
    auto topSpeedAfterFullThrottle = [](float factor) {
        std::string drive = R"(,{"t":10.0,"axis":"Vertical","value":1.0})";
        float speed = -1, limit = -1;
        auto run = PlayGame(
            Options(15.8, Clicks({{3.0, "Free Ride Button"}, {3.8, "PrototypeScene Button"}, {4.6, "Main Button"}}, drive)),
            [factor](engine::App&) {
                // A stand-in upgrade: the factor is set as the car arrives, before the transfer applies it.
                engine::Engine::Instance()->ActiveSceneChanged.AddListener([factor](const std::string&, engine::Scene*) {
                    if (auto* t = game::CarTransfer::Instance()) {
                        t->VehicleStats.TopSpeed = factor;
                        t->DefaultStats.Stats.TopSpeed.min = 5;
                    }
                });
            },
            [&] {
                auto* pc = game::PlayerController::Instance();
                if (!pc || !pc->Car) return;
                speed = pc->Car->CurrentSpeed;
                limit = pc->Car->Engine.SpeedLimit;
            });
        EXPECT_EQ(run.Report["scene"], "PrototypeScene") << run.LogText;
        return std::pair(speed, limit);
    };
    auto [slow, slowLimit] = topSpeedAfterFullThrottle(0.15f);
    auto [fast, fastLimit] = topSpeedAfterFullThrottle(1.0f);
    EXPECT_FLOAT_EQ(slowLimit, 9);
    EXPECT_FLOAT_EQ(fastLimit, 60);
    EXPECT_LT(slow, 9.5f);
    EXPECT_GT(slow, 7);  // it drives, it is only held back
    EXPECT_GT(fast, 15);
}

TEST(MenuLoop, KeyboardMovesTheFocusPressesAndGoesBack) {
    auto key = [](double t, const char* k) {
        return nlohmann::json{{"t", t}, {"key", k}, {"down", true}}.dump() + "," +
               nlohmann::json{{"t", t + 0.05}, {"key", k}, {"down", false}}.dump();
    };
    // Down shows the focus on the first button (free ride), Down moves to challenges, Enter opens it.
    std::string track = "{\"events\":[" + key(3.0, "DownArrow") + "," + key(3.3, "DownArrow") + "," + key(3.6, "Enter") + "]}";
    auto run = PlayGame(Options(4.5, track));
    EXPECT_EQ(run.Report["menu"]["window"], "Challenges") << run.LogText;
    // Escape goes back; on the main screen it asks whether to quit, and Escape again says no.
    track = "{\"events\":[" + key(3.0, "DownArrow") + "," + key(3.3, "Enter") + "," + key(4.0, "Escape") + "," +
            key(4.6, "Escape") + "," + key(5.4, "Escape") + "]}";
    run = PlayGame(Options(6.5, track));
    EXPECT_EQ(run.Report["menu"]["window"], "Main");
    EXPECT_EQ(run.Report["scene"], "Menu");
    EXPECT_GE(run.Report["realTime"].get<double>(), 6.4);  // still running: the quit was declined
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

TEST(MenuLoop, QuitAsksAndAgreeingEndsTheRun) {
    auto run = PlayGame(Options(10, Clicks({{3.0, "Quit Button"}, {3.8, "Agree Button"}})));
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_LT(run.Report["realTime"].get<double>(), 5);
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

// The invisible tap area over the car on show, at the test window's 1280x720.
constexpr float CarX = 613, CarY = 387;

std::string Mouse(double t, float x, float y, int down) {
    nlohmann::json e{{"t", t}, {"mouse", {x, y}}};
    if (down >= 0) e["buttonIndex"] = 0, e["down"] = down == 1;
    return e.dump();
}

TEST(MenuLoop, TappingTheCarCustomisesItAndDraggingSpinsTheStand) {
    std::string tap = "{\"events\":[" + Mouse(3.0, CarX, CarY, 1) + "," + Mouse(3.05, CarX, CarY, 0) + "]}";
    auto run = PlayGame(Options(3.6, tap));
    EXPECT_EQ(run.Report["menu"]["window"], "Customize") << run.LogText;

    // Held and dragged 200 px to the right: no customisation, and the stand turns.
    std::string drag = "{\"events\":[" + Mouse(3.0, CarX, CarY, 1) + "," + Mouse(3.05, CarX + 100, CarY, -1) + "," +
                       Mouse(3.1, CarX + 200, CarY, -1) + "]}";
    float turned = 0;
    run = PlayGame(Options(3.6, drag), {}, [&] {
        auto* stand = engine::Engine::Instance()->FindObjectOfType<game::CarStand>();
        if (stand) turned = std::remainder(stand->Node()->EulerAngles().y - stand->OriginalRotation().y, 360.0f);
    });
    EXPECT_EQ(run.Report["menu"]["window"], "Main") << run.LogText;
    EXPECT_LT(turned, -2) << "turned " << turned;  // dragging right turns the car to its left
}

// A map whose scene is not there (an install missing a file): the ready button logs, the overlay
// goes away again and the car on the stand keeps its wheels. Runs on a copy of the assets without
// the StuntPark scene.
TEST(MenuLoop, ReadyForAMissingMapStaysInTheGarageWithTheCarWhole) {
    bool overlay = true;
    auto wheelRenderers = [] {
        size_t n = 0;
        auto* car = game::AutoPark::Instance() ? game::AutoPark::Instance()->GetCurrentVehicle() : nullptr;
        if (car)
            for (auto* w : car->GetComponentsInChildren<game::Wheel>(true))
                if (w->WheelModel && w->WheelModel->IsChildOf(car))
                    n += w->WheelModel->GetComponentsInChildren<engine::MeshRenderer>(true).size();
        return n;
    };
    size_t before = 0, after = 0;
    PlayGame(Options(4, R"({"events":[]})"), {}, [&] { before = wheelRenderers(); });
    const auto assets = std::filesystem::temp_directory_path() / ("wp_assets_without_park_" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets);
    std::filesystem::copy(testsupport::AssetsDir(), assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets / "scenes" / "StuntPark.json");
    auto options = Options(8, Clicks({{3.0, "Free Ride Button"}, {3.8, "StuntPark Button"}, {4.6, "Main Button"}}));
    options.AssetsDir = assets.string();
    auto run = PlayGame(options,
                        {}, [&] {
                            overlay = game::LoadingScreen::Instance() && game::LoadingScreen::Instance()->IsEnabled();
                            after = wheelRenderers();
                        });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "Menu");
    EXPECT_EQ(run.Report["menu"]["window"], "Garage");
    EXPECT_FALSE(overlay);
    EXPECT_GE(before, 4u);
    EXPECT_EQ(after, before);
    EXPECT_NE(run.LogText.find("\"StuntPark\" cannot be loaded"), std::string::npos) << run.LogText;
    std::filesystem::remove_all(assets);
}

// A free-ride map from the menu: the ready button drives into it with the garage's car.
TEST(MenuLoop, ReadyForStuntParkDrivesIntoThePark) {
    auto run = PlayGame(Options(12, Clicks({{3.0, "Free Ride Button"}, {3.8, "StuntPark Button"}, {4.6, "Main Button"}})));
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, 0) << run.LogText;
    EXPECT_EQ(run.Report["scene"], "StuntPark");
    EXPECT_TRUE(run.Report.contains("player")) << run.Report.dump();
    EXPECT_EQ(run.Report["pickups"]["total"], 33);
}

}  // namespace
