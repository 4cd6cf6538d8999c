/*
 * Joins the version and revision macros into one display text.
 */
#include "game/menu/BuildVersion.h"

namespace game {
std::string BuildVersion() { return std::string(WP_VERSION) + " (" + WP_GIT_REVISION + ")"; }
}  // namespace game
