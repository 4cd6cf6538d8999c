/*
 * Passes a respawn request to the RespawnManager instance, if one exists.
 */
#include "game/damage/RespawnButton.h"

#include "game/damage/RespawnManager.h"

namespace game {

void RespawnButton::Respawn() {
    if (auto* manager = RespawnManager::Instance()) manager->RespawnCar(true);
}

}  // namespace game
