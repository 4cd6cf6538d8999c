/*
 * Resolves the assets folder from the environment and makes randomly suffixed temp folders.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace testsupport {
std::string AssetsDir() {
    if (const char* a = std::getenv("WP_ASSETS")) return a;
    return "assets";
}
// The caller owns the folder; nothing here removes it.
std::string TempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("wp-" + tag + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir.string();
}
}  // namespace testsupport
