#include "game/economy/UniversalTuningSaver.h"

#include "engine/core/Log.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
using ojson = nlohmann::ordered_json;

ojson DefaultGarageData() {
    ojson range = {{"min", 0}, {"max", 0}};
    ojson j;
    j["CountryIcon"] = "";
    j["TopSpeed"] = 0;
    j["Power"] = 0;
    j["Control"] = 0;
    j["Stats"] = {{"TopSpeed", range}, {"Power", range}, {"Control", range}};
    j["Renderers"] = ojson::array();
    j["WheelsRenders"] = ojson::array();
    j["BrakesRenders"] = ojson::array();
    return j;
}

template <class T>
void ReadIf(const nlohmann::json& j, const char* key, T& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) out = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) out = it->get<std::string>();
    } else {
        if (it->is_number()) out = static_cast<T>(it->get<double>());
    }
}
}  // namespace

ojson UniversalItem::ToJson() const {
    ojson j;
    j["Name"] = Name;
    j["Icon"] = Icon;
    j["Price"] = Price;
    j["Currency"] = static_cast<int>(Currency);
    j["AdToWatch"] = AdToWatch;
    j["IsBought"] = IsBought;
    j["IsSelected"] = IsSelected;
    j["GarageData"] = GarageData.empty() ? DefaultGarageData() : GarageData;
    return j;
}

bool UniversalItem::FromJson(const nlohmann::json& j, UniversalItem& out) {
    if (!j.is_object()) return false;
    ReadIf(j, "Name", out.Name);
    ReadIf(j, "Icon", out.Icon);
    ReadIf(j, "Price", out.Price);
    int currency = static_cast<int>(out.Currency);
    ReadIf(j, "Currency", currency);
    if (currency >= 0 && currency <= 2) out.Currency = static_cast<Economics::Currency>(currency);
    ReadIf(j, "AdToWatch", out.AdToWatch);
    ReadIf(j, "IsBought", out.IsBought);
    ReadIf(j, "IsSelected", out.IsSelected);
    if (auto g = j.find("GarageData"); g != j.end() && g->is_object()) out.GarageData = ojson::parse(g->dump());
    return true;
}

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
    auto root = nlohmann::json::parse(store->GetString(StoreKey(key, vehicle), "{}"), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        engine::Log::Warning("UniversalTuningSaver: " + StoreKey(key, vehicle) + " is not readable; treated as empty");
        return out;
    }
    auto items = root.find("Items");
    if (items == root.end() || !items->is_array()) return out;
    for (const auto& e : *items) {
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
