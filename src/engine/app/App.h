#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/AppOptions.h"

namespace engine {

class Engine;
class StateHash;

/// What the process returns. Scripts and CI read these: keep the numbers stable.
enum class ExitCode : int {
    Ok = 0,
    NoWindow = 1,          ///< a windowed run could not open its window
    BadInput = 2,          ///< the input track, --now or a file named on the command line is unusable
    NoScene = 3,           ///< the first scene did not load
    ReportFailed = 4,      ///< --report could not be written
    ScreenshotFailed = 5,  ///< --screenshot was not written (folder missing, frame never reached)
    Interrupted = 130,     ///< SIGINT: stopped at the end of the frame, report written
    Terminated = 143,      ///< SIGTERM: the same
};

/// Wires the engine's modules, opens the window (or runs headless) and drives the main loop.
class App {
public:
    explicit App(AppOptions options);
    ~App();

    /// The scene opened first unless --scene names another.
    std::string BootScene = "Init";
    /// After the modules exist, before the first scene loads (the game registers its types here).
    std::function<void(App&)> OnSetup;
    /// Adds the game's own fields to the --report JSON.
    std::function<void(nlohmann::json&)> OnReport;
    /// Adds the game's state (health, balances, scores) to the report's stateHash, after the engine's.
    std::function<void(StateHash&)> OnStateHash;

    /// Runs until quit or the frame/second limit; returns the process exit code.
    int Run();

    const AppOptions& Options() const { return _options; }
    const std::string& AssetsDir() const { return _assetsDir; }
    Engine* GetEngine() const;
    /// Writes the report now (also done at exit when --report is given). Text that is not UTF-8
    /// (a log line quoting a bad byte, a path) is written with replacement characters.
    bool WriteReport(const std::string& path) const;
    /// The report's stateHash: the engine's state, then OnStateHash's.
    uint64_t ComputeStateHash() const;
    /// Asks for a PNG of the next finished frame.
    void RequestScreenshot(const std::string& path);

private:
    // The steps of Run, in order; each returns Ok or the code to stop with.
    ExitCode CheckOptions();
    ExitCode SetUpServices();
    ExitCode OpenWindow();
    ExitCode CreateModules();
    ExitCode RunLoop();
    bool PumpWindowEvents();
    ExitCode Finish(ExitCode code);

    struct Impl;
    std::unique_ptr<Impl> _impl;
    AppOptions _options;
    std::string _assetsDir;
};

/// Finds the assets folder: the option, $WP_ASSETS, ./assets, or the source tree's.
std::string ResolveAssetsDir(const std::string& option);

}  // namespace engine
