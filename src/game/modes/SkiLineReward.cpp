#include "game/modes/SkiLineReward.h"

#include "engine/scene/SceneNode.h"
#include "game/economy/UniversalTuningSaver.h"

namespace game {

bool SkiLineReward::IsOwned() {
    for (const auto& item : UniversalTuningSaver::LoadItems(GarageSaveKey, ""))
        if (item.Name == SkiLineItemName) return item.IsBought;
    return false;
}

void SkiLineReward::OnStart() {
    // The garage catalogue's OnItemBuy (garage) is bound to OnItemBuy here once it lands.
    if (IsOwned()) Node()->SetActive(false);
}

void SkiLineReward::OnItemBuy(const std::string& itemName) {
    if (itemName == SkiLineItemName) Node()->SetActive(false);
}

void SkiLineReward::TryGet() {
    // The catalogue's GetItemByName("sky"), GetUIElementByItem and TryPurchaseItem (garage) go here;
    // until the garage exists there is nothing to buy, so this does nothing.
}

}  // namespace game
