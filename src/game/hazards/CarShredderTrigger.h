#pragma once
#include "engine/scene/SceneScript.h"

namespace engine {
class Collider;
}

namespace game {

/// The shredder's trigger volume: counts shredded cars for the daily quests.
class CarShredderTrigger : public engine::SceneScript {
public:
    static constexpr float Cooldown = 5.0f;  ///< s of real time between two counted cars
    double LastTimeEnter() const { return _lastTimeEnter; }
    void OnTriggerEnter(engine::Collider& other) override;
    bool WantsFrameCalls() const override { return false; }

private:
    double _lastTimeEnter = 0;
};

}  // namespace game
