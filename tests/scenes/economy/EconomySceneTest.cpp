#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/InputField.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

using testsupport::PlayGame;
using testsupport::WriteTrack;

namespace {

// The real game on one save folder across runs, pretending the calendar says `now`.
struct Install {
    std::string folder = testsupport::TempDir("install");
    ~Install() { std::filesystem::remove_all(folder); }

    testsupport::GameRun Play(const std::string& now, const std::string& track, double seconds,
                              const std::string& scene = "", std::string* promoField = nullptr,
                              const std::string& devCodes = "") {
        engine::AppOptions o;
        o.DataDir = folder;
        o.Now = now;
        o.Seconds = seconds;
        o.Scene = scene;
        o.DevCodesFile = devCodes;
        if (!track.empty()) o.InputFile = WriteTrack(track);
        return PlayGame(o, {}, [promoField] {
            if (!promoField) return;
            engine::Scene* s = engine::Engine::Instance()->ActiveScene();
            engine::SceneNode* field = s ? s->FindPath("Economy Menu/Promo/Window/Promo Field") : nullptr;
            auto* input = field ? field->GetComponent<engine::InputField>() : nullptr;
            *promoField = input ? input->GetText() : "<no field>";
        });
    }
};

const nlohmann::json* Quest(const testsupport::GameRun& run, const std::string& name) {
    for (const auto& q : run.Report["economy"]["quests"])
        if (q["name"] == name) return &q;
    return nullptr;
}

// Drives out of the start, bends left into the water pool and drowns the car.
const char* DriveIntoThePool = R"({"events":[{"t":0.5,"axis":"Vertical","value":1.0},)"
                               R"({"t":3.5,"axis":"Horizontal","value":-0.3},{"t":3.5,"axis":"Vertical","value":0.6}]})";
// Opens the calendar in the menu and claims the given day.
std::string ClaimDay(int day) {
    return R"({"events":[{"t":3.5,"click":"Daily Rewards Button"},{"t":4.0,"click":"Day )" + std::to_string(day) +
           R"("},{"t":4.5,"click":"Day )" + std::to_string(day) + R"("}]})";
}
// Opens the promo window and enters each code in turn.
std::string EnterCodes(const std::vector<std::string>& codes) {
    std::string events = R"({"t":3.5,"click":"Promo Button"})";
    double t = 4.0;
    for (const auto& c : codes) {
        events += R"(,{"t":)" + std::to_string(t) + R"(,"click":"Promo Field"},{"t":)" + std::to_string(t + 0.2) +
                  R"(,"text":")" + c + R"(","submit":true})";
        t += 0.5;
    }
    return R"({"events":[)" + events + "]}";
}

}  // namespace

// Balances, quest progress and the calendar survive restarts; a claimed day pays once.
TEST(EconomyScene, ProgressSurvivesRunsAndADayPaysOnce) {
    Install install;
    auto claim = install.Play("2027-01-05T10:00:00", ClaimDay(1), 6);
    ASSERT_EQ(claim.ExitCode, 0);
    EXPECT_EQ(claim.Report["scene"], "Menu");
    EXPECT_EQ(claim.Report["economy"]["dollars"], 1100);  // pressed twice, paid once
    EXPECT_EQ(claim.Report["economy"]["dailyRewards"]["day"], 2);
    EXPECT_EQ(claim.Report["economy"]["dailyRewards"]["claimable"], false);
    EXPECT_EQ(claim.Errors, 0) << claim.LogText;

    auto drive = install.Play("2027-01-05T11:00:00", DriveIntoThePool, 14, "PrototypeScene");
    ASSERT_EQ(drive.ExitCode, 0);
    const auto* drown = Quest(drive, "quest_drown_1");
    ASSERT_NE(drown, nullptr) << drive.Report["economy"].dump();
    EXPECT_EQ((*drown)["progress"], 1);
    EXPECT_EQ(drive.Report["economy"]["dollars"], 1100);
    EXPECT_EQ(drive.Errors, 0) << drive.LogText;

    // Back in the menu: day 1 pays nothing more; the drowned car's quest is collected from its row.
    std::string track = ClaimDay(1);
    track.insert(track.size() - 2, R"(,{"t":4.8,"click":"Close Daily Rewards Button"},{"t":5.0,"click":"Quest Row 3"},{"t":5.5,"click":"Quest Row 3"})");
    auto again = install.Play("2027-01-05T12:00:00", track, 6.5);
    ASSERT_EQ(again.ExitCode, 0);
    EXPECT_EQ(again.Report["economy"]["dollars"], 1350);
    EXPECT_EQ(again.Report["economy"]["questDay"], 1);
    ASSERT_NE(Quest(again, "quest_drown_1"), nullptr);
    EXPECT_EQ((*Quest(again, "quest_drown_1"))["progress"], 1);
    EXPECT_EQ((*Quest(again, "quest_drown_1"))["collected"], true);
    EXPECT_EQ(again.Errors, 0) << again.LogText;

    // A day later: the next quest pack, and the calendar's day 2.
    auto tomorrow = install.Play("2027-01-06T12:30:00", ClaimDay(2), 6);
    ASSERT_EQ(tomorrow.ExitCode, 0);
    EXPECT_EQ(tomorrow.Report["economy"]["questDay"], 2);
    EXPECT_NE(Quest(tomorrow, "quest_shredder_1"), nullptr);
    EXPECT_EQ(Quest(tomorrow, "quest_drown_1"), nullptr);
    EXPECT_EQ(tomorrow.Report["economy"]["dollars"], 1550);
    EXPECT_EQ(tomorrow.Errors, 0) << tomorrow.LogText;
}

// A code pays once and then answers in the field; guessed service names do nothing in a normal run.
TEST(EconomyScene, PromoCodesPayOnceAndServiceNamesNeedTheDeveloperFile) {
    Install install;
    std::string field;
    auto first = install.Play("2027-01-05T10:00:00", EnterCodes({"wreckpark", "WRECKPARK", "WRECKPARK"}), 7, "", &field);
    ASSERT_EQ(first.ExitCode, 0);
    EXPECT_EQ(first.Report["economy"]["dollars"], 2000);
    EXPECT_EQ(first.Report["economy"]["rp"], 50);
    EXPECT_EQ(field, "Code already used");
    EXPECT_EQ(first.Errors, 0) << first.LogText;

    auto guesses = install.Play("2027-01-05T10:10:00",
                                EnterCodes({"DeleteAllSaves", "EnableAds", "ClearShopClaims", "Interstitial"}), 7, "", &field);
    EXPECT_EQ(guesses.Report["economy"]["dollars"], 2000);
    EXPECT_EQ(field, "Code not found");

    // A developer run with the codes file can wipe the saves.
    std::string dev = install.folder + "-dev.json";
    std::ofstream(dev) << R"({"codes":[{"PromocodeName":"dev-wipe","Command":"DeleteAllSaves"}]})";
    auto wipe = install.Play("2027-01-05T10:20:00", EnterCodes({"dev-wipe"}), 6, "", nullptr, dev);
    EXPECT_EQ(wipe.Report["economy"]["dollars"], 1000);
    EXPECT_EQ(wipe.Errors, 0) << wipe.LogText;
    std::filesystem::remove(dev);
}

namespace {
void FlipAByte(const std::string& path, std::streamoff at) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    char c = 0;
    f.get(c);
    f.seekp(at);
    f.put(static_cast<char>(c ^ 0x5a));
}
}  // namespace

// Edited save files are not believed: the good backup is used, else defaults with one error.
TEST(EconomyScene, TamperedSavesFallBackToTheBackupThenToDefaults) {
    Install install;
    auto claim = install.Play("2027-01-05T10:00:00", ClaimDay(1), 6);
    ASSERT_EQ(claim.Report["economy"]["dollars"], 1100);
    const std::string main = install.folder + "/prefs.dat", backup = main + ".bak";
    std::filesystem::copy_file(main, backup, std::filesystem::copy_options::overwrite_existing);

    FlipAByte(main, 40);
    auto fromBackup = install.Play("2027-01-05T10:05:00", "", 1);
    EXPECT_EQ(fromBackup.Report["economy"]["dollars"], 1100);
    EXPECT_EQ(fromBackup.Errors, 0) << fromBackup.LogText;

    FlipAByte(main, 41);
    FlipAByte(backup, 42);
    auto defaults = install.Play("2027-01-05T10:10:00", "", 1);
    EXPECT_EQ(defaults.Report["economy"]["dollars"], 1000);
    EXPECT_EQ(defaults.Errors, 1) << defaults.LogText;
}
