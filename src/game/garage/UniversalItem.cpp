/*
 * Turns a catalogue item into JSON and back, and keeps its count of watched ads in the preferences
 * store, outside that JSON. Reading is forgiving: a missing key or a value of the wrong kind
 * leaves the target member as it was, so whatever the caller put in `out` serves as the default.
 * Renderer lists and pictures are written but not read.
 */
#include "game/garage/UniversalItem.h"

#include "engine/data/AssetDatabase.h"
#include "platform/PrefsStore.h"

namespace game {

namespace {
using ojson = nlohmann::ordered_json;

std::string AssetName(const engine::TexturePtr& t) { return t ? engine::AssetDatabase::KeyOf(t.get()) : std::string(); }
ojson Range(const MinMax& m) { return {{"min", m.min}, {"max", m.max}}; }

// The kind test comes before each get, which would otherwise throw on a mismatch. Numbers pass
// through double, so an int member takes 2 and 2.0 alike, and 2.7 is cut to 2.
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
void ReadRange(const nlohmann::json& j, const char* key, MinMax& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) return;
    ReadIf(*it, "min", out.min);
    ReadIf(*it, "max", out.max);
}
}  // namespace

// Without a store the count reads as 0, and SetAdsWatched drops the write.
int UniversalItem::AdsWatched() const {
    auto* store = platform::PrefsStore::Instance();
    return store ? store->GetInt(Name + "_AdsWatched", 0) : 0;
}

void UniversalItem::SetAdsWatched(int count) const {
    if (auto* store = platform::PrefsStore::Instance()) store->SetInt(Name + "_AdsWatched", count);
}

ojson UniversalItem::ToJson() const {
    const VehicleInfo& g = GarageData;
    ojson garage;
    garage["CountryIcon"] = AssetName(g.CountryIcon);
    garage["TopSpeed"] = g.TopSpeed;
    garage["Power"] = g.Power;
    garage["Control"] = g.Control;
    garage["Stats"] = {{"TopSpeed", Range(g.Stats.TopSpeed)}, {"Power", Range(g.Stats.Power)}, {"Control", Range(g.Stats.Control)}};
    // Renderers are scene objects with no name that outlives the scene: the lists stay empty.
    garage["Renderers"] = ojson::array();
    garage["WheelsRenders"] = ojson::array();
    garage["BrakesRenders"] = ojson::array();
    ojson j;
    j["Name"] = Name;
    j["Icon"] = AssetName(Icon);
    j["Price"] = Price;
    j["Currency"] = static_cast<int>(Currency);
    j["AdToWatch"] = AdToWatch;
    j["IsBought"] = IsBought;
    j["IsSelected"] = IsSelected;
    j["GarageData"] = std::move(garage);
    return j;
}

bool UniversalItem::FromJson(const nlohmann::json& j, UniversalItem& out) {
    if (!j.is_object()) return false;
    ReadIf(j, "Name", out.Name);
    ReadIf(j, "Price", out.Price);
    // The number is checked before it becomes an enum: a stored 3 is ignored and the currency
    // already in `out` stays, so no value outside the three accepted numbers gets in from here.
    int currency = static_cast<int>(out.Currency);
    ReadIf(j, "Currency", currency);
    if (currency >= 0 && currency <= 2) out.Currency = static_cast<game::Currency>(currency);
    ReadIf(j, "AdToWatch", out.AdToWatch);
    ReadIf(j, "IsBought", out.IsBought);
    ReadIf(j, "IsSelected", out.IsSelected);
    if (auto g = j.find("GarageData"); g != j.end() && g->is_object()) {
        ReadIf(*g, "TopSpeed", out.GarageData.TopSpeed);
        ReadIf(*g, "Power", out.GarageData.Power);
        ReadIf(*g, "Control", out.GarageData.Control);
        if (auto s = g->find("Stats"); s != g->end() && s->is_object()) {
            ReadRange(*s, "TopSpeed", out.GarageData.Stats.TopSpeed);
            ReadRange(*s, "Power", out.GarageData.Stats.Power);
            ReadRange(*s, "Control", out.GarageData.Stats.Control);
        }
    }
    // Pictures are not read back: the catalogue's are used whenever a list is merged.
    return true;
}

}  // namespace game
