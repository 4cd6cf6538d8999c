/*
 * Stores item lists as JSON text in the prefs store and reads them, and a plain string list, back.
 * Saving wraps the array in a root object and loading unwraps it, with one shared key builder so
 * that both sides agree. Nothing is cached, so each load parses the stored text again. Bad data
 * shrinks or empties the result instead of throwing.
 */
#include "game/economy/UniversalTuningSaver.h"

#include "engine/core/Log.h"
#include "platform/PrefsStore.h"

namespace game {

using ojson = nlohmann::ordered_json;

// The separators stay when vehicle is empty: key "Wheels" without a vehicle gives
// "UniversalTuning_Wheels_".
std::string UniversalTuningSaver::StoreKey(const std::string& key, const std::string& vehicle) {
    return "UniversalTuning_" + key + "_" + vehicle;
}

void UniversalTuningSaver::SaveItems(const std::vector<UniversalItem>& items, const std::string& key,
                                     const std::string& vehicle) {
    auto* store = platform::PrefsStore::Instance();
    if (!store) {
        engine::Log::Error("UniversalTuningSaver: no save store, " + StoreKey(key, vehicle) + " not kept");
        return;
    }
    ojson list = ojson::array();
    for (const auto& i : items) list.push_back(i.ToJson());
    ojson root;
    root["Items"] = std::move(list);
    store->SetString(StoreKey(key, vehicle), root.dump());
}

std::vector<UniversalItem> UniversalTuningSaver::LoadItems(const std::string& key, const std::string& vehicle) {
    std::vector<UniversalItem> out;
    auto* store = platform::PrefsStore::Instance();
    if (!store) return out;
    // The "{}" default lets an absent key parse as an object without "Items", which returns empty
    // without the warning below. The final false turns a syntax error into a discarded value
    // instead of an exception.
    auto root = nlohmann::json::parse(store->GetString(StoreKey(key, vehicle), "{}"), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::Warning("UniversalTuningSaver: " + StoreKey(key, vehicle) + " is not readable; treated as empty");
        return out;
    }
    auto items = root.find("Items");
    if (items == root.end() || !items->is_array()) return out;
    for (const auto& e : *items) {
        // A new item per element keeps fields of the previous one from leaking in. Elements that
        // FromJson rejects are dropped, so the result can be shorter than the stored array.
        UniversalItem item;
        if (UniversalItem::FromJson(e, item)) out.push_back(std::move(item));
    }
    return out;
}

std::vector<std::string> JsonListManager::FromJson(const std::string& text) {
    std::vector<std::string> out;
    auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return out;
    auto list = root.find("list");
    if (list == root.end() || !list->is_array()) return out;
    for (const auto& s : *list)
        if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

std::string JsonListManager::ToJson(const std::vector<std::string>& list) {
    ojson root;
    root["list"] = list;
    return root.dump();
}

std::vector<std::string> TuningSaver::LoadUsed() {
    auto* store = platform::PrefsStore::Instance();
    return JsonListManager::FromJson(store ? store->GetString("Tuning_UsedParts", "{}") : "{}");
}

}  // namespace game
