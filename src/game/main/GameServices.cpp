/*
 * Holds the one shared services instance, built on first use.
 */
#include "game/main/GameServices.h"

namespace game {

GameServices& GameServices::Get() {
    static GameServices services;
    return services;
}

}  // namespace game
