/*
 * Binds command-line switches to AppOptions fields, lets CLI11 parse and check argv, then settles
 * the options that depend on whether a switch was given. A field whose switch is absent keeps its
 * struct default. The caller gets a message to print, or nullopt to carry on, and exitCode is set
 * either way.
 */
#include "engine/app/AppOptions.h"

#include <CLI/CLI.hpp>

#include "platform/DateTime.h"

namespace engine {

std::optional<std::string> ParseCommandLine(int argc, char** argv, AppOptions& o, int& exitCode) {
    CLI::App cli{"wreckpark: crash cars, throw the driver, score stunts"};
    cli.add_flag("--headless", o.Headless, "Run without window, GPU or sound (deterministic virtual clock)");
    cli.add_option("--scene", o.Scene, "Start in this scene instead of the boot scene");
    cli.add_option("--car", o.Car, "Drive this car (by name) in the scene");
    // The check applies only to typed values, so the struct's default of -1 stays distinct from
    // anything a user can enter; 0 is accepted.
    cli.add_option("--frames", o.Frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", o.Seconds, "Stop after S seconds of the run's clock")->check(CLI::NonNegativeNumber);
    cli.add_option("--input", o.InputFile, "Play an input track (JSON)")->check(CLI::ExistingFile);
    cli.add_option("--seed", o.Seed, "Random seed");
    cli.add_option("--report", o.ReportFile, "Write a JSON report at exit");
    cli.add_option("--fps", o.Fps, "Virtual frames per second of a headless run")->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--screenshot", o.Screenshot, "Write a PNG of a frame");
    cli.add_option("--at-frame", o.AtFrame, "Frame of the screenshot (the first frame is 1)")->check(CLI::PositiveNumber);
    // An empty folder name would quietly mean the home folder's saves.
    const CLI::Validator notEmpty(
        [](std::string& v) { return v.empty() ? std::string("must not be empty") : std::string(); }, "DIR");
    cli.add_option("--data-dir", o.DataDir, "Save folder (default $XDG_DATA_HOME/wreckpark)")->check(notEmpty);
    cli.add_option("--assets", o.AssetsDir, "Assets folder");
    // Matching is case-sensitive: "high" and "High" pass but "HIGH" is refused, and the field
    // keeps the spelling typed.
    cli.add_option("--quality", o.Quality, "Render quality: low, medium or high")
        ->check(CLI::IsMember({"low", "medium", "high", "Low", "Medium", "High"}));
    cli.add_option("--width", o.Width, "Window width")->check(CLI::Range(160, 16384));
    cli.add_option("--height", o.Height, "Window height")->check(CLI::Range(120, 16384));
    // o.Fullscreen is an optional with three states, so the flags bind to throwaway bools and
    // their counts are read after parsing.
    bool fullscreen = false, windowed = false;
    auto* fs = cli.add_flag("--fullscreen", fullscreen, "Start fullscreen");
    auto* win = cli.add_flag("--windowed", windowed, "Start in a window");
    cli.add_flag("--offscreen", o.Offscreen, "Render offscreen (no display needed)");
    cli.add_option("--audio-out", o.AudioOut, "Mix the run's sound into a WAV file instead of the sound card");
    cli.add_flag("--touch", o.Touch, "Show the touch controls from the start (they also appear at the first touch)");
    // A validator accepts by returning an empty string and refuses by returning the error text.
    // The parsed date is dropped; o.Now keeps the text.
    cli.add_option("--now", o.Now, "Pretend the local date and time is this at start (2027-01-05T10:00:00)")
        ->check([](const std::string& v) {
            return platform::DateTime::ParseIso(v) ? std::string() : "expected a local time like 2027-01-05T10:00:00";
        });
    cli.add_option("--replay", o.ReplayFile, "Open a saved replay");
    cli.add_option("--dev-codes", o.DevCodesFile, "Developer promo codes file (service commands)")->check(CLI::ExistingFile);
    cli.add_flag("--dev-overlay", o.DevOverlay, "Open the developer overlay (F1) at start");
    cli.add_flag("--skip-intro", o.SkipIntro, "Start a ride without the intro flight or briefing");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as an exception too, with code 0. The caller must therefore test
        // the returned message, not exitCode, to know whether to stop.
        exitCode = e.get_exit_code();
        if (exitCode == 0) return cli.help();
        return std::string(e.what()) + "\nRun with --help for the options.";
    }
    // With neither flag the optional stays empty; with both, --windowed wins because it is applied
    // last.
    if (fs->count() > 0) o.Fullscreen = true;
    if (win->count() > 0) o.Fullscreen = false;
    // A screenshot without --at-frame takes frame 1.
    if (!o.Screenshot.empty() && o.AtFrame < 0) o.AtFrame = 1;
    exitCode = 0;
    return std::nullopt;
}

}  // namespace engine
