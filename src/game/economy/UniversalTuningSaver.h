#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/economy/Economics.h"
#include "game/garage/UniversalItem.h"

namespace game {

/// Item lists of the garage and customisation windows, as JSON under
/// "UniversalTuning_" + key + "_" + vehicle (vehicle empty for lists shared by all cars).
struct UniversalTuningSaver {
    static std::string StoreKey(const std::string& key, const std::string& vehicle);
    static void SaveItems(const std::vector<UniversalItem>& items, const std::string& key, const std::string& vehicle);
    /// An absent key or a list that does not read back gives an empty list.
    static std::vector<UniversalItem> LoadItems(const std::string& key, const std::string& vehicle);
};

/// A stored list of strings: {"list": [...]}.
struct JsonListManager {
    /// The strings of the text's "list"; empty for "{}" or unreadable text.
    static std::vector<std::string> FromJson(const std::string& text);
    static std::string ToJson(const std::vector<std::string>& list);
};

/// The engine tuning's list of used parts under "Tuning_UsedParts" (read only; nothing writes it).
struct TuningSaver {
    static std::vector<std::string> LoadUsed();
};

}  // namespace game
