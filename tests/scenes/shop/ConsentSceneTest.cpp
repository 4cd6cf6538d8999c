// The first-start dialogs and the play statistics that wait for the player's consent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "game/menu/Consent.h"
#include "platform/AnalyticsLog.h"
#include "platform/PlainPrefs.h"
#include "support/TestPaths.h"
#include "support/game/GameRun.h"

using testsupport::PlayGame;
using testsupport::WriteTrack;

namespace {

struct Install {
    std::string folder = testsupport::TempDir("consent");
    ~Install() { std::filesystem::remove_all(folder); }

    // `fresh`: as a first start, nothing answered yet.
    testsupport::GameRun Play(const std::string& track, double seconds, bool fresh, bool* dialogUp) {
        engine::AppOptions o;
        o.DataDir = folder;
        o.Seconds = seconds;
        if (!track.empty()) o.InputFile = WriteTrack(track);
        return PlayGame(
            o,
            [fresh](engine::App&) {
                if (!fresh) return;
                auto* prefs = platform::PlainPrefs::Instance();
                prefs->SetInt("PrivacyPolicy_Accept", 0);
                prefs->SetInt("Consent_Status", 0);
                game::ApplyAnalyticsConsent();
            },
            [dialogUp] {
                auto* privacy = game::PrivacyPolicyAsk::Instance();
                *dialogUp = privacy && privacy->Active();
            });
    }
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> lines;
        std::ifstream in(folder + "/analytics.log");
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

// From the menu to a drive: the free-ride list, the map, the garage's ready button.
const char* ToADrive = R"({"t":5.0,"click":"Free Ride Button"},{"t":5.8,"click":"PrototypeScene Button"},{"t":6.6,"click":"Main Button"})";

TEST(ConsentScene, ThePrivacyDialogShowsUntilAcceptedAndStatisticsWaitForIt) {
    Install install;
    bool dialog = false;
    // A first start where the player ignores the dialog: it stays, and a drive logs nothing.
    install.Play("", 4, true, &dialog);
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(install.AnalyticsLines().empty());

    // Still not accepted on the next start.
    install.Play("", 4, false, &dialog);
    EXPECT_TRUE(dialog);

    auto accepted = install.Play(std::string(R"({"events":[{"t":3.0,"click":"Privacy Accept Button"},)") +
                                     R"({"t":4.0,"click":"Consent Yes Button"},)" + ToADrive + "]}",
                                 10, false, &dialog);
    EXPECT_EQ(accepted.Errors, 0) << accepted.LogText;
    EXPECT_FALSE(dialog);
    EXPECT_EQ(accepted.Report["scene"], "PrototypeScene");
    auto lines = install.AnalyticsLines();
    ASSERT_FALSE(lines.empty());
    // Each line is an event name and a time: nothing else can be in the file.
    const std::regex name("[a-z0-9_]+");
    bool played = false;
    for (const auto& l : lines) {
        auto j = nlohmann::json::parse(l);
        EXPECT_EQ(j.size(), 2u) << l;
        EXPECT_TRUE(std::regex_match(j["event"].get<std::string>(), name)) << l;
        EXPECT_TRUE(j["t"].is_number_integer()) << l;
        played = played || j["event"] == "player_play";
    }
    EXPECT_TRUE(played);

    // Accepted once, never asked again.
    install.Play("", 4, false, &dialog);
    EXPECT_FALSE(dialog);
}

}  // namespace
