// The game's loop played from the menu with button clicks only: map list, garage, buy, ready,
// drive, and back to the menu.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneNode.h"
#include "engine/ui/Text.h"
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
    auto* n = e ? e->Find("/Balances Canvas/Balances/Dollars Panel/Dollars Text") : nullptr;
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
    std::string escape = R"(,{"t":12.0,"key":"Escape","down":true},{"t":12.1,"key":"Escape","down":false})";
    std::string shown;
    auto run = PlayGame(Options(18, Clicks(BuyAndDrive, escape)), [](engine::App&) { GrantDollars(5000); },
                        [&] { shown = ShownDollars(); });
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Report["scene"], "Menu") << run.LogText;
    EXPECT_EQ(run.Report["menu"]["window"], "Main");
    EXPECT_EQ(run.Report["garage"]["car"], "HatchbackRS");
    EXPECT_EQ(run.Report["garage"]["owned"], (nlohmann::json{"Hatchback", "HatchbackRS"}));
    EXPECT_EQ(shown, "2500");
    EXPECT_EQ(run.Report["log"]["errors"], 0) << run.LogText;
}

}  // namespace
