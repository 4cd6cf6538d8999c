#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/economy/Economics.h"

namespace game {

/// A catalogue item as it is stored in an item list. Only Name, IsBought and IsSelected carry the
/// player's state; the catalogue supplies pictures, prices and car records when a list is read back.
struct UniversalItem {
    std::string Name;
    std::string Icon;  ///< asset name of the row picture
    int Price = 0;
    Economics::Currency Currency = Economics::Currency::Dollars;
    int AdToWatch = 0;
    bool IsBought = false;
    bool IsSelected = false;
    /// The car record of the garage's car list; an empty object writes the record's default shape.
    nlohmann::ordered_json GarageData = nlohmann::ordered_json::object();

    nlohmann::ordered_json ToJson() const;
    /// Reads the members that are present and of the right kind; false when it is not an object.
    static bool FromJson(const nlohmann::json& j, UniversalItem& out);
};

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
