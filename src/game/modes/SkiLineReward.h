#pragma once
#include "engine/scene/SceneScript.h"

namespace game {

/// A pickable object that offers the catalogue item "sky" and is hidden once that item is owned.
class SkiLineReward : public engine::SceneScript {
public:
    static constexpr const char* GarageSaveKey = "Garage";
    static constexpr const char* SkiLineItemName = "sky";

    /// True when the stored garage list holds the item and it is bought.
    static bool IsOwned();
    /// Starts the item's purchase in the catalogue.
    void TryGet();
    /// The catalogue's item-bought event: hides this object for the item "sky".
    void OnItemBuy(const std::string& itemName);

    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }
};

}  // namespace game
