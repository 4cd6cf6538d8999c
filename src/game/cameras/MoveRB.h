#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class RigidBody;
}

namespace game {

/// A moving platform: its rigid body shuttles between two points at a constant speed.
class MoveRB : public engine::SceneScript {
public:
    engine::Vec3 StartPosition{0};  ///< in the parent's space when there is a parent
    engine::Vec3 EndPosition{0};
    float Speed = 10;  ///< m/s
    /// Move through the physics engine's kinematic move (pushes what stands on it) rather than
    /// setting the position.
    bool UseRBMovePosition = false;

    engine::Vec3 GlobalStartPosition{0};
    engine::Vec3 GlobalEndPosition{0};
    engine::Vec3 TargetPosition{0};
    engine::Ref<engine::RigidBody> RB;

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    engine::Vec3 CurrentPosition() const;
};

}  // namespace game
