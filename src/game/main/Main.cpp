// The game executable: the engine's app with the game's types, services and report.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/AppOptions.h"
#include "game/main/GameSetup.h"

int main(int argc, char** argv) {
    engine::AppOptions options;
    int exitCode = 0;
    // A returned message ends the run before an app is built. Exit code 0 sends it to stdout,
    // another code to stderr.
    if (auto message = engine::ParseCommandLine(argc, argv, options, exitCode)) {
        std::fprintf(exitCode == 0 ? stdout : stderr, "%s\n", message->c_str());
        return exitCode;
    }
    engine::App app(options);
    app.OnSetup = [](engine::App& a) {
        // Setup goes first: it switches touch off, so in the opposite order it would undo --touch.
        game::SetupGame(a.AssetsDir());
        game::ApplyGameOptions(a.Options());
    };
    app.OnReport = [](nlohmann::json& report) { game::AddGameReport(report); };
    app.OnStateHash = [](engine::StateHash& hash) { game::AddGameStateHash(hash); };
    return app.Run();
}
