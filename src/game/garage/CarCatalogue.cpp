/*
 * Finds cars by the last part of their template keys in the shared settings, reading the list
 * afresh on each call.
 */
#include "game/garage/CarCatalogue.h"

#include "game/frame/Settings.h"

namespace game {

namespace {
// A key without a slash is its own name: rfind gives npos, and npos + 1 wraps to 0, so substr
// takes it all.
std::string NameOf(const std::string& key) { return key.substr(key.rfind('/') + 1); }
}  // namespace

std::vector<std::string> CarNames() {
    std::vector<std::string> names;
    for (const std::string& key : B::GameSettings().AvailableVehicles) names.push_back(NameOf(key));
    return names;
}

std::string CarTemplate(const std::string& name) {
    for (const std::string& key : B::GameSettings().AvailableVehicles)
        if (NameOf(key) == name) return key;
    return {};
}

std::string UnknownCarError(const std::string& name) {
    if (!CarTemplate(name).empty()) return {};
    std::string known;
    for (const std::string& n : CarNames()) known += (known.empty() ? "" : ", ") + n;
    return "Unknown car \"" + name + "\"; known cars: " + known;
}

}  // namespace game
