#pragma once
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/app/AppOptions.h"

namespace engine {

class Engine;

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

    /// Runs until quit or the frame/second limit; returns the process exit code.
    int Run();

    const AppOptions& Options() const { return _options; }
    const std::string& AssetsDir() const { return _assetsDir; }
    Engine* GetEngine() const;
    /// Writes the report now (also done at exit when --report is given).
    bool WriteReport(const std::string& path) const;
    /// Asks for a PNG of the next finished frame.
    void RequestScreenshot(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    AppOptions _options;
    std::string _assetsDir;
};

/// Finds the assets folder: the option, $WP_ASSETS, ./assets, or the source tree's.
std::string ResolveAssetsDir(const std::string& option);

}  // namespace engine
