/*
 * Makes a challenge current in three ways: the player's car drives into the trigger, the menu
 * asked for this zone before the scene loaded, or the briefing picks it. The last two also move
 * the car to the start point, and each path ends up in the manager's MakeCurrent.
 */
#include "game/modes/ChallengeZone.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneNode.h"
#include "engine/physics/RigidBody.h"
#include "game/main/GameServices.h"
#include "game/modes/GamemodeManager.h"
#include "game/modes/RaceBeginScreen.h"
#include "game/player/PlayerController.h"
#include "game/vehicle/CarController.h"

namespace game {

void ChallengeZone::OnTriggerEnter(engine::Collider& other) {
    if (!Manager || !other.Node()) return;
    PlayerController* player = PlayerController::Instance();
    CarController* car = other.Node()->GetComponentInParent<CarController>();
    // The parent search lets a collider on any part of the car count; other cars are turned away.
    if (!player || !car || car != player->Car.Get()) return;
    Manager->MakeCurrent();
}

void ChallengeZone::OnStart() {
    if (Key.empty() || GameServices::Get().ChallengeZone != Key) return;
    // The player's car comes up during the first frames.
    StartRoutine([](ChallengeZone* self) -> engine::TimedRoutine {
        // self is a parameter because parameters are copied into the coroutine's frame, while
        // captures would die with the temporary lambda.
        co_await engine::Until([] {
            PlayerController* p = PlayerController::Instance();
            return p && p->Car;
        });
        // Used up once, so a later scene start does not claim the car again.
        GameServices::Get().ChallengeZone.clear();
        self->MoveCarToStart();
        if (self->Manager) self->Manager->MakeCurrent();
    }(this));
}

void ChallengeZone::MoveCarToStart() {
    PlayerController* player = PlayerController::Instance();
    CarController* car = player ? player->Car.Get() : nullptr;
    if (car && StartPoint) {
        engine::SceneNode* node = car->Node();
        // As the respawn moves a car: off and on again, so its wheels start afresh.
        node->SetActive(false);
        node->SetPositionAndRotation(StartPoint->Position(), StartPoint->Rotation());
        node->SetActive(true);
        if (engine::RigidBody* rb = car->RB()) {
            // Without this the car would carry its old motion to the new place.
            rb->SetVelocity(engine::Vec3(0));
            rb->SetAngularVelocity(engine::Vec3(0));
        }
    }
}

void ChallengeZone::Choose() {
    MoveCarToStart();
    if (Manager) Manager->MakeCurrent();
    if (RaceBeginScreen* briefing = RaceBeginScreen::Instance()) briefing->Continue();
}

}  // namespace game
