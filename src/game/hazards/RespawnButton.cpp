/*
 * Hands a press to the RespawnManager; while none exists, nothing happens.
 */
#include "game/hazards/RespawnButton.h"

#include "game/hazards/RespawnManager.h"

namespace game {

void RespawnButton::Respawn() {
    if (auto* manager = RespawnManager::Instance()) manager->RespawnCar(true);
}

}  // namespace game
