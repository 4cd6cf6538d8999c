// The look chosen in the garage is the look of the driven car: a paint, rims, a tint and a
// driver bought by clicking through the menu are what the car wears in the prototype map; a
// vinyl chosen after a paint replaces it there.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"
#include "game/economy/Economics.h"
#include "game/economy/UniversalTuningSaver.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"
#include "platform/PlainPrefs.h"
#include "support/game/GameRun.h"

namespace {

// Opens one appearance window on the hatchback from the main screen, previews an item and buys
// it, then goes back to the main screen. Each click lands 0.8 s after the one before.
void BuyLook(std::string& track, double& t, const char* windowButton, const char* item) {
    const std::vector<std::string> clicks = {"Garage Button",
                                             "/Garage Canvas/Car List/Content/Hatchback/Icon",
                                             "Customize Button",
                                             windowButton,
                                             std::string("/Tuning Canvas/Upgrade List/Content/") + item + "/Icon",
                                             "Item Buy Button",
                                             "Back Button"};
    for (const auto& c : clicks) {
        track += R"({"t":)" + std::to_string(t) + R"(,"click":")" + c + R"("},)";
        t += 0.8;
    }
}

testsupport::GameRun Drive(const std::vector<std::pair<const char*, const char*>>& looks) {
    std::string track = R"({"events":[)";
    double t = 3.0;
    for (auto [button, item] : looks) BuyLook(track, t, button, item);
    for (const char* c : {"Free Ride Button", "PrototypeScene Button", "Main Button"}) {
        track += R"({"t":)" + std::to_string(t) + R"(,"click":")" + c + R"("},)";
        t += 0.8;
    }
    track.back() = ']';
    track += "}";
    engine::AppOptions o;
    o.Seconds = t + 6;
    o.InputFile = testsupport::WriteTrack(track);
    return testsupport::PlayGame(o, [](engine::App&) {
        game::Economics::SetDollarsStatic(20000);
        game::Economics::SetRPStatic(500);
    });
}

TEST(AppearanceScene, TheLookBoughtInTheGarageIsTheDrivenCarsLook) {
    // Orange and the last rim colour are below the list's fold: the clicks scroll to them.
    auto run = Drive({{"Paint Button", "Orange"}, {"Wheels Button", "Mesh"}, {"Wheel Color Button", "Bronze"},
                      {"Glass Tint Button", "Limo"}, {"Skin Button", "DriverRacer"}});
    ASSERT_TRUE(run.Report.contains("garage")) << run.LogText;
    const auto& driven = run.Report["garage"]["driven"];
    EXPECT_EQ(driven.value("car", ""), "Hatchback") << run.LogText;
    EXPECT_EQ(driven.value("paint", ""), "CarPaintOrange");
    EXPECT_EQ(driven.value("rims", ""), "Wheel/RimMesh");
    EXPECT_EQ(driven.value("rimColor", ""), "RimBronze");
    EXPECT_EQ(driven.value("tint", ""), "GlassDark");
    EXPECT_EQ(driven.value("skin", ""), "DriverRacer");
    EXPECT_EQ(run.Errors, 0) << run.LogText;
}

// A drive started with --car NAME skips the garage: the car wears the look the save holds for that
// car, and its stock look when the save holds none (or only another car's).
TEST(AppearanceScene, ACarNamedOnTheCommandLineWearsItsSavedLook) {
    struct Pick {
        const char* window;
        const char* car;
        const char* item;
    };
    struct Case {
        const char* name;
        std::vector<Pick> picks;
        const char* finish;  // the saloon's stored paint finish, or null
        const char* paint;   // the body's material
        const char* rims;
        const char* rimColor;
        const char* tint;
        float metallic;  // of the body paint
    };
    const Case cases[] = {
        {"fresh save", {}, nullptr, "CarPaintRed", "Wheel/Rim", "Chrome", "Glass", -1},
        {"another car's look", {{"Paint", "Coupe", "Blue"}, {"Wheels", "Coupe", "Mesh"}}, nullptr, "CarPaintRed", "Wheel/Rim",
         "Chrome", "Glass", -1},
        {"paint, rims, rim colour and tint, matte",
         {{"Paint", "Saloon", "Blue"}, {"Wheels", "Saloon", "Mesh"}, {"WheelsColor", "Saloon", "Bronze"}, {"GlassTint", "Saloon", "Limo"}},
         "matte", "CarPaintBlue", "Wheel/RimMesh", "RimBronze", "GlassDark", 0.0f},
        {"a vinyl, metal, and a rim colour on the stock rims",
         {{"Vinyl", "Saloon", "Flames"}, {"WheelsColor", "Saloon", "Gold"}}, "metal", "VinylFlames", "Wheel/Rim", "RimGold", "Glass", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AppOptions o;
        o.Scene = "PrototypeScene";
        o.Car = "Saloon";
        o.SkipIntro = true;
        o.Frames = 5;
        float metallic = -1;
        auto run = testsupport::PlayGame(
            o,
            [&](engine::App&) {
                for (const Pick& p : c.picks) {
                    game::UniversalItem item;
                    item.Name = p.item;
                    item.IsBought = item.IsSelected = true;
                    game::UniversalTuningSaver::SaveItems({item}, p.window, p.car);
                }
                if (c.finish) platform::PlainPrefs::Instance()->SetString("Material_Paint_Saloon", c.finish);
            },
            [&] {
                auto* car = game::PlayerController::Instance()->Car.Get();
                auto* body = car ? car->Node()->FindChild("Body") : nullptr;
                auto* r = body ? body->GetComponent<engine::MeshRenderer>() : nullptr;
                if (c.metallic >= 0 && r && r->SharedMaterial()) metallic = r->SharedMaterial()->GetFloat("_Metallic", -1);
            });
        ASSERT_TRUE(run.Report.contains("garage")) << run.LogText;
        const auto& driven = run.Report["garage"]["driven"];
        EXPECT_EQ(driven.value("car", ""), "Saloon");
        EXPECT_EQ(driven.value("paint", ""), c.paint);
        EXPECT_EQ(driven.value("rims", ""), c.rims);
        EXPECT_EQ(driven.value("rimColor", ""), c.rimColor);
        EXPECT_EQ(driven.value("tint", ""), c.tint);
        if (c.metallic >= 0) {
            EXPECT_FLOAT_EQ(metallic, c.metallic) << "the saved finish";
        }
        EXPECT_EQ(run.Report["player"].contains("savedLook"), !c.picks.empty() && c.paint != std::string("CarPaintRed"));
        EXPECT_EQ(run.Errors, 0) << run.LogText;
    }
}

TEST(AppearanceScene, AVinylBoughtAfterAPaintIsWhatTheCarWears) {
    auto run = Drive({{"Paint Button", "Green"}, {"Vinyl Button", "Flames"}});
    const auto& driven = run.Report["garage"]["driven"];
    EXPECT_EQ(driven.value("paint", ""), "VinylFlames") << run.LogText;
    EXPECT_EQ(run.Errors, 0) << run.LogText;
}

}  // namespace

namespace {

// A map laid out with only the first cars still drives the car chosen in the garage (the last of
// the list, out of sight until the list scrolls).
TEST(AppearanceScene, TheChosenCarDrivesInAMapWithoutACopyOfIt) {
    engine::AppOptions o;
    o.Seconds = 14;
    o.InputFile = testsupport::WriteTrack(
        R"({"events":[{"t":3.0,"click":"Free Ride Button"},{"t":3.8,"click":"StuntPark Button"},)"
        R"({"t":4.6,"click":"/Garage Canvas/Car List/Content/OffRoader/Icon"},{"t":5.4,"click":"Main Button"},)"
        R"({"t":6.2,"click":"Main Button"}]})");
    auto run = testsupport::PlayGame(o, [](engine::App&) { game::Economics::SetDollarsStatic(20000); });
    const auto& driven = run.Report["garage"]["driven"];
    EXPECT_EQ(driven.value("car", ""), "OffRoader") << run.LogText;
    EXPECT_EQ(run.Report.value("scene", ""), "StuntPark") << run.LogText;
    EXPECT_EQ(run.Errors, 0) << run.LogText;
}

}  // namespace
