/*
 * Plays the game headless inside the test process and gathers what the run left behind. PlayGame
 * resets the shared log, clock and routines, fills in unset options, then hangs its hooks on an
 * App and runs it. Errors and log text are collected in the report hook, the exit code when Run
 * returns, and the JSON from disk afterwards.
 */
#include "support/game/GameRun.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/main/GameSetup.h"
#include "platform/ConsentService.h"
#include "platform/PlainPrefs.h"
#include "support/TestPaths.h"

namespace testsupport {

GameRun PlayGame(engine::AppOptions o, const std::function<void(engine::App&)>& setup,
                 const std::function<void()>& atEnd) {
    engine::Log::SetEcho(false);
    engine::Log::Reset();
    engine::Time::ResetForTests();
    engine::RoutineScheduler::Clear();
    o.Headless = true;
    if (o.AssetsDir.empty()) o.AssetsDir = AssetsDir();
    std::string dir = TempDir("game");
    if (o.DataDir.empty()) o.DataDir = dir;
    if (o.ReportFile.empty()) o.ReportFile = dir + "/report.json";
    GameRun run;
    {
        // The inner scope destroys the app before the report is read and the folder removed.
        engine::App app(o);
        app.OnSetup = [&setup](engine::App& a) {
            // Runs play as a returning player: the first-start dialogs (privacy, ad consent) would
            // cover the menu. A test of those dialogs undoes this in its setup.
            if (auto* prefs = platform::PlainPrefs::Instance()) {
                if (!prefs->HasKey("PrivacyPolicy_Accept")) prefs->SetInt("PrivacyPolicy_Accept", 1);
                if (!prefs->HasKey("Consent_Status")) {
                    prefs->SetInt("Consent_Status", static_cast<int>(platform::ConsentStatus::Obtained));
                    prefs->SetInt("Consent_Personalized", 0);
                }
            }
            game::SetupGame(a.AssetsDir());
            game::ApplyGameOptions(a.Options());
            if (setup) setup(a);
        };
        app.OnStateHash = [](engine::StateHash& h) { game::AddGameStateHash(h); };
        app.OnReport = [&](nlohmann::json& r) {
            // Runs before the error count and log lines are copied, so errors it logs are counted
            // too.
            if (atEnd) atEnd();
            game::AddGameReport(r);
            run.Errors = engine::Log::ErrorCount();
            for (const auto& line : engine::Log::LastLines(20)) run.LogText += line + "\n";
        };
        run.ExitCode = app.Run();
    }
    std::ifstream in(o.ReportFile);
    // With exceptions off, malformed JSON gives a discarded value; a file that cannot be opened
    // leaves Report null.
    if (in) run.Report = nlohmann::json::parse(in, nullptr, false);
    // Deletes just the fresh folder; a DataDir or ReportFile the caller placed elsewhere stays.
    std::filesystem::remove_all(dir);
    return run;
}

std::string WriteTrack(const std::string& json) {
    std::string path = TempDir("track") + "/track.json";
    std::ofstream(path) << json;
    return path;
}

}  // namespace testsupport
