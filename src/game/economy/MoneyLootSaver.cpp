/*
 * Keeps the list of collected pickups as one JSON text in the save store. Nothing is cached here:
 * a query parses the stored text again, and Add reads the list, extends it and writes it back
 * whole. Reading is lenient, so a damaged text or entry costs those records and not the start of
 * the game.
 */
#include "game/economy/MoneyLootSaver.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/PrefsStore.h"

namespace game {

void MoneyLootSaver::SaveLoots(const std::vector<MoneyLoot>& loots) {
    auto* store = platform::PrefsStore::Instance();
    if (!store) {
        engine::Log::Error("MoneyLootSaver: no save store, pickups not kept");
        return;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& l : loots) list.push_back({{"SceneName", l.SceneName}, {"SiblingIndex", l.SiblingIndex}});
    nlohmann::ordered_json root;
    root["loots"] = std::move(list);
    store->SetString(Key, root.dump());
}

// An empty optional means no usable list: no store, no key, unreadable text or no "loots" array. A
// stored empty array gives an empty vector instead.
std::optional<std::vector<MoneyLoot>> MoneyLootSaver::LoadLoots() {
    auto* store = platform::PrefsStore::Instance();
    if (!store) return std::nullopt;
    // With exceptions turned off, bad text yields a discarded value, which the next check catches.
    auto root = nlohmann::json::parse(store->GetString(Key, "{}"), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::Warning("MoneyLootSaver: stored pickups are not readable; treated as none");
        return std::nullopt;
    }
    auto it = root.find("loots");
    if (it == root.end() || !it->is_array()) return std::nullopt;
    std::vector<MoneyLoot> out;
    for (const auto& e : *it) {
        // A malformed entry is skipped on its own; the records around it are still loaded.
        if (!e.is_object()) continue;
        auto name = e.find("SceneName");
        auto index = e.find("SiblingIndex");
        if (name == e.end() || !name->is_string() || index == e.end() || !index->is_number_integer()) continue;
        out.push_back({name->get<std::string>(), index->get<int>()});
    }
    return out;
}

std::vector<std::pair<std::string, std::vector<MoneyLoot>>> MoneyLootSaver::LoadLootsSorted() {
    std::vector<std::pair<std::string, std::vector<MoneyLoot>>> out;
    for (const auto& l : LoadLoots().value_or(std::vector<MoneyLoot>{})) {
        // A linear search keeps the groups in first-seen order. Records from scenes A, B, A give A
        // with two records, then B with one.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto& g) { return g.first == l.SceneName; });
        if (it == out.end()) out.push_back({l.SceneName, {l}});
        else it->second.push_back(l);
    }
    return out;
}

// Does not look for duplicates: adding the same pickup twice stores two records and counts both.
size_t MoneyLootSaver::Add(const MoneyLoot& loot) {
    auto loots = LoadLoots().value_or(std::vector<MoneyLoot>{});
    loots.push_back(loot);
    SaveLoots(loots);
    return loots.size();
}

bool MoneyLootSaver::Contains(const std::string& sceneName, int siblingIndex) {
    auto loots = LoadLoots();
    if (!loots) return false;
    return std::any_of(loots->begin(), loots->end(),
                       [&](const MoneyLoot& l) { return l.SceneName == sceneName && l.SiblingIndex == siblingIndex; });
}

}  // namespace game
