#pragma once
#include <string>

namespace game {
/// "0.9.0 (a1b2c3d)": the project version and the git revision the build was configured from.
std::string BuildVersion();
}  // namespace game
