#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Collider;
}

namespace game {

class GamemodeManager;

/// The start of one challenge's approach road: the player's car driving in makes that challenge
/// the one whose attempts restart and whose results the report shows.
class ChallengeZone : public engine::SceneScript {
public:
    /// The menu's name for this challenge ("BarrelJump", ...).
    std::string Key;
    engine::Ref<GamemodeManager> Manager;
    /// Where the briefing's zone choice puts the player's car.
    engine::Ref<engine::SceneNode> StartPoint;

    /// The briefing's zone choice: the car to this zone's start, this challenge current, the ride on.
    void Choose();

    /// Starts the car here when the menu asked for this challenge (the briefing stays up).
    void OnStart() override;

    void OnTriggerEnter(engine::Collider& other) override;
    bool WantsFrameCalls() const override { return false; }

private:
    void MoveCarToStart();
};

}  // namespace game
