#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/cameras/CameraPreset.h"
#include "game/player/InitializePlayer.h"

namespace engine {
class Camera;
}

namespace game {

class CarControllerInput;

/// The chase and cockpit camera of the player's car. Sits on the root of a rig
/// (root → HorizontalRotation → VerticalRotation → CameraParentNode → camera), follows the car it
/// is bound to after all frame work, and offers presets switched by the change-view command.
class CameraController : public InitializePlayer {
public:
    CameraController();
    ~CameraController() override;

    /// The driving camera created last (null when none).
    static CameraController* Instance() { return s_instance.Get(); }

    // --- Designer fields ---
    engine::Ref<CarControllerInput> UserControl;  ///< orbit input and the change-view command
    std::vector<CameraPreset> CameraPresets;
    engine::Ref<engine::SceneNode> HorizontalRotation;  ///< yaw offset node
    engine::Ref<engine::SceneNode> VerticalRotation;    ///< pitch offset node
    engine::Ref<engine::SceneNode> CameraParentNode;    ///< the camera's local offset
    engine::Ref<engine::Camera> MainCamera;
    float ChangeCameraSpeed = 5;     ///< 1/s, share of the way per second of a preset change
    float DellayAfterMouseMove = 5;  ///< s a manual orbit holds after the last drag
    /// Layers that block the camera; all by default, as bodies (the car itself included) never block.
    uint32_t ObstacleMask = engine::AllLayers;
    float DistanceToObstacle = 0.1f;             ///< m kept in front of a wall
    engine::Vec2 CameraRectSize{1, 0.5f};   ///< not used: no split screen
    engine::Vec2 CameraRectPosP1{0, 0.5f};  ///< not used: no split screen
    engine::Vec2 CameraRectPosP2{0, 0};     ///< not used: no split screen
    int PlayerIndex = 0;  ///< suffix of the stored preset key

    // --- State ---
    int ActivePresetIndex = -1;  ///< -1 until created, then 0..count-1
    int64_t CurrentFrame = -1;   ///< frame of the cached target point, -1 for none
    float TimerAfterMouseMove = 0;        ///< s left of the manual orbit hold
    float TargetHorizontalRotation = 0;   ///< degrees of orbit yaw wanted
    float LimitedHorizontalRotation = 0;  ///< degrees of cockpit head turn
    float TargetVerticalRotation = 0;     ///< degrees of orbit pitch wanted
    float CarSpeedDelta = 0;   ///< smoothed speed change per physics step, m/s
    float PrevCarSpeed = 0;    ///< m/s
    float PreInitializedFOV = 60;  ///< degrees the camera had before binding
    engine::Vec3 LocalCameraPos{0};        ///< camera local position before obstacles, push-back and shake
    engine::Vec3 CurrentShakeCameraPos{0};  ///< m
    engine::Vec3 TargetShakeCameraPos{0};   ///< m
    float RayDistance = 0;     ///< m from the root the obstacle ray reaches
    bool ManualRotation = false;  ///< the input says the player is orbiting

    /// The preset in use, null when there are none.
    CameraPreset* ActivePreset();
    const CameraPreset* ActivePreset() const;
    /// True while a manual orbit holds the view.
    bool RotatedByHand() const { return TimerAfterMouseMove > 0; }
    bool SoftMoveRunning() const { return _softMove.Running(); }
    /// The point the rig follows this frame (world, m).
    engine::Vec3 TargetPoint();

    // --- Commands ---
    /// Next preset (wrapping), stored for the next run, glided to.
    void SetNextCamera();
    /// Glides the camera to the active preset's placement, with the obstacle check.
    void SoftMoveCamera() { SoftMoveCamera(true); }
    void SoftMoveCamera(bool needCheckObstacles);

    bool Initialize(VehicleController* vehicle) override;
    void Uninitialize() override;

    // --- Lifecycle ---
    void OnCreated() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnAfterFrame() override;
    void OnDestroyed() override;

    /// Key of the stored preset index: "CameraIndex" + PlayerIndex.
    std::string PresetKey() const;

private:
    void ApplyActivePreset(bool fastCameraRotation);
    float TargetSize() const;
    void ResetOrbit();
    void OnVehicleReset();
    void TakeMainCamera();
    engine::TimedRoutine SoftMoveRoutine(bool needCheckObstacles);

    // The frame update, in its order.
    void UpdateOrbitInput();
    void UpdateAutomaticView(const engine::Vec3& horizontalVelocity);
    void TurnRoot();
    void TurnOrbitNodes();
    void UpdateFieldOfView(float speedShare);
    bool CheckObstacles();
    void ApplyGForceOffset();
    void UpdateShake();
    engine::Vec3 SlopeUp() const;

    static inline engine::Ref<CameraController> s_instance;
    engine::Vec3 _targetPoint{0};
    engine::RoutineHandle _softMove;
    engine::RaycastHit _obstacleHit;
    /// Shapes the obstacle ray looks through before giving up on a wall behind them.
    static constexpr size_t kObstacleRayHits = 4;
    int _skipDepth = 0;
    bool _hasPreInitializedFov = false;
    engine::ScopedConnection _changeViewConnection;
    engine::ScopedConnection _trailerConnection;
    engine::ScopedConnection _resetConnection;
};

}  // namespace game
