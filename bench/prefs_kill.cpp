// The encrypted store under SIGKILL: a writer saving in a loop is killed at random moments, and after
// each kill the store must open with the last value written or the one before it.
//   soak_prefs_kill [--kills N] [--seed S] [--max-delay-us U]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "PrefsKillHarness.h"
#include "PrefsTestUtil.h"

int main(int argc, char** argv) {
    int kills = 1000, maxDelayUs = 20000;
    unsigned seed = std::random_device{}();
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--kills") kills = std::atoi(argv[i + 1]);
        else if (a == "--seed") seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--max-delay-us") maxDelayUs = std::atoi(argv[i + 1]);
        else {
            std::fprintf(stderr, "prefs kill: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("wreckpark-kill-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Log::SetEcho(false);
    auto start = std::chrono::steady_clock::now();
    auto stats = platformtest::RunKillRounds(platformtest::Options(dir.string()), kills, seed, maxDelayUs);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("prefs kill: %d kills in %.1f s (seed %u): %d with writes in between, opened from the main file %d "
                "times, from the backup %d, failures %zu\n",
                stats.Kills, seconds, seed, stats.Progressed, stats.FromMain, stats.FromBackup, stats.Failures.size());
    for (const auto& f : stats.Failures) std::fprintf(stderr, "prefs kill: FAIL: %s\n", f.c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return stats.Failures.empty() && stats.Kills == kills ? 0 : 1;
}
