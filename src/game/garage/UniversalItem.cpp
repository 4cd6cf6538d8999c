#include "game/garage/UniversalItem.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/AssetDatabase.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
nlohmann::json AssetKey(const engine::TexturePtr& t) {
    if (!t) return nullptr;
    std::string key = engine::AssetDatabase::KeyOf(t.get());
    return key.empty() ? nlohmann::json(nullptr) : nlohmann::json{{"asset", key}};
}
nlohmann::json Range(const MinMax& m) { return {{"min", m.min}, {"max", m.max}}; }
nlohmann::json Renderers(const std::vector<engine::Ref<engine::MeshRenderer>>& list) {
    // Scene objects have no asset key; the list is kept for its length only.
    return nlohmann::json::array_t(list.size(), nullptr);
}
}  // namespace

int UniversalItem::AdsWatched() const {
    auto* store = platform::PrefsStore::Instance();
    return store ? store->GetInt(Name + "_AdsWatched", 0) : 0;
}

void UniversalItem::SetAdsWatched(int count) const {
    if (auto* store = platform::PrefsStore::Instance()) store->SetInt(Name + "_AdsWatched", count);
}

nlohmann::json ItemsToJson(const std::vector<UniversalItem>& items) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& i : items) {
        const VehicleInfo& g = i.GarageData;
        nlohmann::json garage = {{"CountryIcon", AssetKey(g.CountryIcon)},
                                 {"TopSpeed", g.TopSpeed},
                                 {"Power", g.Power},
                                 {"Control", g.Control},
                                 {"Stats",
                                  {{"TopSpeed", Range(g.Stats.TopSpeed)},
                                   {"Power", Range(g.Stats.Power)},
                                   {"Control", Range(g.Stats.Control)}}},
                                 {"Renderers", Renderers(g.Renderers)},
                                 {"WheelsRenders", Renderers(g.WheelsRenders)},
                                 {"BrakesRenders", Renderers(g.BrakesRenders)}};
        list.push_back({{"Name", i.Name},
                        {"Icon", AssetKey(i.Icon)},
                        {"Price", i.Price},
                        {"Currency", static_cast<int>(i.Currency)},
                        {"AdToWatch", i.AdToWatch},
                        {"IsBought", i.IsBought},
                        {"IsSelected", i.IsSelected},
                        {"GarageData", garage}});
    }
    return {{"Items", list}};
}

std::vector<UniversalItem> ItemsFromJson(const std::string& text) {
    std::vector<UniversalItem> out;
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Warning("A stored item list is not readable and is treated as empty");
        return out;
    }
    auto it = j.find("Items");
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& e : *it) {
        if (!e.is_object()) continue;
        UniversalItem i;
        i.Name = e.value("Name", std::string());
        i.Price = e.value("Price", 0);
        int currency = e.value("Currency", 1);
        i.Currency = currency >= 0 && currency <= 2 ? static_cast<Currency>(currency) : Currency::Dollars;
        i.AdToWatch = e.value("AdToWatch", 0);
        i.IsBought = e.value("IsBought", false);
        i.IsSelected = e.value("IsSelected", false);
        if (auto g = e.find("GarageData"); g != e.end() && g->is_object()) {
            i.GarageData.TopSpeed = g->value("TopSpeed", 0.0f);
            i.GarageData.Power = g->value("Power", 0.0f);
            i.GarageData.Control = g->value("Control", 0.0f);
        }
        out.push_back(std::move(i));
    }
    return out;
}

std::string ItemListKey(const std::string& key, const std::string& vehicle) {
    return "UniversalTuning_" + key + "_" + vehicle;
}

void SaveItems(const std::vector<UniversalItem>& items, const std::string& key, const std::string& vehicle) {
    if (auto* store = platform::PrefsStore::Instance()) store->SetString(ItemListKey(key, vehicle), ItemsToJson(items).dump());
}

std::vector<UniversalItem> LoadItems(const std::string& key, const std::string& vehicle) {
    auto* store = platform::PrefsStore::Instance();
    if (!store) return {};
    return ItemsFromJson(store->GetString(ItemListKey(key, vehicle), "{}"));
}

}  // namespace game
