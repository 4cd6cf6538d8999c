#pragma once
#include <memory>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneScript.h"

namespace engine {
class AudioClip;
class Collider;
class Material;
class OrbitCamera;
}  // namespace engine

namespace game {

class CameraController;
class CarController;

/// Water that drowns the car or the thrown driver: a splash, heavy drag, the view stops
/// following, and a respawn a second later. Also scrolls the water surface.
class WaterSystem : public engine::SceneScript {
public:
    std::shared_ptr<engine::Material> WaterMaterial;  ///< surface whose main texture scrolls
    float Speed = 2.0f;                                ///< texture units per second on both axes
    engine::Ref<engine::Collider> WaterCollider;       ///< the water's trigger volume
    std::shared_ptr<engine::SceneNode> WaterRipplesFXTemplate;
    std::shared_ptr<engine::AudioClip> WaterSplashClip;
    float CarDrag = -1, CarAngularDrag = -1;  ///< the car body's normal drags; -1: taken from the car

    static constexpr float SunkDrag = 5;      ///< car body drags in the water, 1/s
    static constexpr float DriverSunkDrag = 15;  ///< thrown driver's drags in the water, 1/s

    /// Raised when the car (false) or the thrown driver (true) enters any water.
    static engine::GameEvent<bool>& OnWaterTrigger();

    bool IsDrowning() const { return _drown.Running(); }
    engine::SceneNode* Ripples() const { return _waterRipplesFXInstance.Get(); }
    /// The relay's test for a shape entering the water: raises OnWaterTrigger when it counts.
    static void ShapeEntered(engine::Collider& other);

    void OnStart() override;
    void OnFrame() override;

private:
    void HandleWaterTrigger(bool isRagdoll);
    void TakeScene();
    void EnsureRipples();
    engine::TimedRoutine Drown();

    engine::Ref<CameraController> _camera;
    engine::Ref<CarController> _car;
    engine::Ref<engine::OrbitCamera> _orbitCam;
    engine::Ref<engine::SceneNode> _waterRipplesFXInstance;
    engine::ScopedConnection _listener;
    engine::RoutineHandle _drown;
};

}  // namespace game
