#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Texture.h"
#include "game/garage/Currency.h"
#include "game/garage/VehicleInfo.h"

namespace game {

/// One thing the player can buy in a catalogue (a car, a paint, an upgrade).
struct UniversalItem {
    std::string Name;             ///< identity in its catalogue, and the term of its display name
    engine::TexturePtr Icon;      ///< row picture
    int Price = 0;
    game::Currency Currency = game::Currency::Dollars;
    int AdToWatch = 0;            ///< rewarded ads needed for an Ad item
    bool IsBought = false;
    bool IsSelected = false;
    VehicleInfo GarageData;

    /// Rewarded ads watched towards this item (stored under Name + "_AdsWatched").
    int AdsWatched() const;
    void SetAdsWatched(int count) const;
};

/// The stored form of an item list: {"Items":[{"Name":..,"Price":..,"Currency":1,...}]}. Only the
/// name and the two flags are read back as the player's state; the rest comes from the catalogue.
nlohmann::json ItemsToJson(const std::vector<UniversalItem>& items);
/// Items of a stored list; an absent or unreadable text gives an empty list.
std::vector<UniversalItem> ItemsFromJson(const std::string& text);

/// The store's key of a catalogue list: "UniversalTuning_" + key + "_" + vehicle.
std::string ItemListKey(const std::string& key, const std::string& vehicle);
/// Writes the list to the encrypted store.
void SaveItems(const std::vector<UniversalItem>& items, const std::string& key, const std::string& vehicle);
/// Reads a list from the encrypted store; empty when nothing was stored.
std::vector<UniversalItem> LoadItems(const std::string& key, const std::string& vehicle);

}  // namespace game
