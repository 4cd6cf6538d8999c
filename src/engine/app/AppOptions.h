#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The command line. Other tools drive the game through it: keep the names stable.
struct AppOptions {
    bool Headless = false;        ///< --headless: no window, GPU or sound card
    std::string Scene;            ///< --scene NAME: start here instead of the boot scene
    std::string Car;              ///< --car NAME: the car to drive (the game checks the name)
    int64_t Frames = -1;          ///< --frames N: stop after N frames
    double Seconds = -1;          ///< --seconds S: stop after S seconds of the run's clock
    std::string InputFile;        ///< --input FILE: input track
    uint64_t Seed = 1;            ///< --seed N
    std::string ReportFile;       ///< --report FILE: JSON summary at exit
    double Fps = 60;              ///< --fps N: virtual frames per second of a headless run
    std::string Screenshot;       ///< --screenshot FILE
    int64_t AtFrame = -1;         ///< --at-frame N (with --screenshot)
    std::string DataDir;          ///< --data-dir DIR: save folder override
    std::string AssetsDir;        ///< --assets DIR
    int Width = 1280, Height = 720;
    std::optional<bool> Fullscreen;  ///< --fullscreen / --windowed; else the remembered setting
    bool Offscreen = false;       ///< --offscreen: render without a display (screenshots)
    std::string Quality;          ///< --quality low|medium|high: render preset (default high)
    std::string AudioOut;         ///< --audio-out FILE: mix the run's sound into a WAV file instead of the sound card
    bool Touch = false;           ///< --touch: show the touch controls from the start
    std::string Now;              ///< --now 2027-01-05T10:00:00: the calendar starts at this local time
    std::string DevCodesFile;     ///< --dev-codes FILE: developer promo codes (service commands)
    bool DevOverlay = false;      ///< --dev-overlay: the developer overlay open from the start
    std::string ReplayFile;       ///< --replay FILE: open a saved replay (in the scene it was recorded in)
    bool SkipIntro = false;       ///< --skip-intro: no intro flight or briefing at the start of a ride
};

/// Parses argv; on error or --help returns a message and sets exitCode.
std::optional<std::string> ParseCommandLine(int argc, char** argv, AppOptions& out, int& exitCode);

}  // namespace engine
