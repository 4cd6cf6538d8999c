#include "game/modes/ChallengeZone.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "game/modes/GamemodeManager.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

void ChallengeZone::OnTriggerEnter(engine::Collider& other) {
    if (!Manager || !other.Node()) return;
    PlayerController* player = PlayerController::Instance();
    CarController* car = other.Node()->GetComponentInParent<CarController>();
    if (!player || !car || car != player->Car.Get()) return;
    Manager->MakeCurrent();
}

}  // namespace game
