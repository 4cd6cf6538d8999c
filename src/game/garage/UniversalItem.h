#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

    /// The stored form: members in their order, the currency as its number, pictures as asset
    /// names. Only Name, IsBought and IsSelected are the player's; the catalogue supplies the rest
    /// when a list is read back.
    nlohmann::ordered_json ToJson() const;
    /// Reads the members that are present and of the right kind; false when it is not an object.
    static bool FromJson(const nlohmann::json& j, UniversalItem& out);
};

}  // namespace game
