#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/app/AppOptions.h"

namespace testsupport {

/// What a headless run of the game left behind.
struct GameRun {
    int ExitCode = -1;
    nlohmann::json Report;  ///< the --report JSON, game fields included
    int Errors = -1;        ///< log errors at the end of the run
    std::string LogText;    ///< the last log lines, for failure messages
};

/// Runs the real game in-process as `wreckpark --headless`: the game's setup and report, a fresh
/// clock and log, a fresh save folder. Unset options get test defaults (assets of the source tree,
/// a report file). `setup` runs after the game's own setup; `atEnd` runs while the last frame's
/// objects still exist (read live game state there).
GameRun PlayGame(engine::AppOptions options, const std::function<void(engine::App&)>& setup = {},
                 const std::function<void()>& atEnd = {});

/// Writes an input track into a fresh folder; returns its path.
std::string WriteTrack(const std::string& json);

}  // namespace testsupport
