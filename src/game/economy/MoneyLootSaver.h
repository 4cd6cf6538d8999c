#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

/// One collected RP pickup: its scene and its index among its siblings.
struct MoneyLoot {
    std::string SceneName;
    int SiblingIndex = 0;
    bool operator==(const MoneyLoot&) const = default;
};

/// The collected pickups of every map, stored as JSON under "Loot_Saved".
struct MoneyLootSaver {
    static constexpr const char* Key = "Loot_Saved";
    static void SaveLoots(const std::vector<MoneyLoot>& loots);
    /// Nothing when no list is stored (callers treat that as empty).
    static std::optional<std::vector<MoneyLoot>> LoadLoots();
    /// Grouped by scene, scenes in the order of their first record, records in stored order.
    static std::vector<std::pair<std::string, std::vector<MoneyLoot>>> LoadLootsSorted();
    /// Appends one record and saves the list; the new count.
    static size_t Add(const MoneyLoot& loot);
    static bool Contains(const std::string& sceneName, int siblingIndex);
};

}  // namespace game
