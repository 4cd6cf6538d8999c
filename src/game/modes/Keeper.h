#pragma once
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "game/modes/FootballManager.h"

namespace engine {
class Animator;
}

namespace game {

/// A goalkeeper placed on his own (no manager): he guards his side from the first frame.
class Keeper : public engine::SceneScript {
public:
    using Side = KeeperSide;
    KeeperSide SideOfGoal = KeeperSide::Left;

    engine::Animator* Animator() const { return _animator.Get(); }
    void OnStart() override;
    bool WantsFrameCalls() const override { return false; }

private:
    engine::Ref<engine::Animator> _animator;
};

}  // namespace game
