#pragma once
#include <string>

namespace testsupport {
/// The source tree's assets folder (set by CTest through WP_ASSETS).
std::string AssetsDir();
/// A fresh, empty folder under the system temp dir.
std::string TempDir(const std::string& tag);
}  // namespace testsupport
