#pragma once
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class Collider;
class SceneNode;
}  // namespace engine

namespace game {

/// A trigger volume around a shredder with its own fixed camera: while the player's car is inside,
/// that camera replaces the driving camera.
class ShredderCamera : public engine::SceneScript {
public:
    engine::Ref<engine::SceneNode> Camera;  ///< the shredder view's camera node

    /// Driving camera on, shredder camera off (the respawn calls it after moving the car back).
    void CustomDisable();
    bool Showing() const { return _inside > 0; }
    /// A collider of the player's car: its hierarchy's root is tagged "Player".
    static bool IsPlayer(const engine::Collider& other);

    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    bool WantsFrameCalls() const override { return false; }

private:
    void TakeDrivingCamera();
    void Show(bool shredderView);

    engine::Ref<engine::SceneNode> _drivingCamera;
    int _inside = 0;  // player colliders inside: a car has several, the view changes on the first and last
};

}  // namespace game
