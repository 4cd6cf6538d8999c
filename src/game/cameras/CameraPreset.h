#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneNode.h"

namespace game {

/// One view of the driving camera: where the camera sits for small and large cars, how the rig
/// turns, the field of view and the shake. Designer data; the marker nodes are read once by Init.
struct CameraPreset {
    std::string PresetName;
    bool IsFirstPerson = false;   ///< cockpit view at the car's FirstPersonCameraPos
    bool CheckObstacles = false;  ///< pull the camera in front of walls

    float LookingBackLimitAngle = 170;  ///< degrees, cockpit head turn limit
    float LookingBackXOffset = 0.15f;   ///< m, cockpit sideways head offset at the limit

    /// Camera placement markers for the smallest and the largest car; removed by Init.
    engine::Ref<engine::SceneNode> MinCameraLocalPosition;
    engine::Ref<engine::SceneNode> MaxCameraLocalPosition;
    float MinTargetVehicleSize = 5;   ///< m, size that maps to the min marker
    float MaxTargetVehicleSize = 40;  ///< m, size that maps to the max marker

    float VelocityMultiplier = 0;  ///< m of forward lead of the rig at 100 m/s

    bool EnableGForceOffset = false;
    float AccelerationGForceMultiplier = 20;  ///< m of push-back per m/s of speed gained per physics step
    float BrakeGForceMultiplier = 10;         ///< m of surge per m/s of speed lost per physics step
    float GForceLerp = 0.01f;                 ///< 0..1 smoothing of the speed change per physics step

    bool EnableRotation = false;         ///< the rig follows the car and can be orbited
    bool OnlyYRotation = false;          ///< follow the car's heading only, horizon always level
    float MinVerticalAngle = -15;        ///< degrees of orbit pitch
    float MaxVerticalAngle = 40;         ///< degrees of orbit pitch
    float SetRotationSpeed = 5;          ///< 1/s, share of the remaining turn per second
    float AdditionalRotationMultiplier = 0.5f;  ///< share of the slide angle the camera swings by

    float StandardFOV = 60;     ///< degrees
    float BoostFOV = 75;        ///< degrees at full boost
    float SpeedFOVOffset = 30;  ///< degrees added at 100 m/s
    float ChangeFovSpeed = 5;   ///< 1/s
    float SplitScreenFOVMultiplayer = 0.66f;  ///< not used: no split screen

    bool EnableShake = true;
    engine::Vec2 ShakeCameraRadius{0.08f, 0.08f};  ///< m, largest offset sideways and up
    float ShakeSpeed = 1;               ///< m/s of the shake offset at full shake
    float MinSpeedForStartShake = 15;   ///< m/s
    float MaxSpeedForMaxShake = 60;     ///< m/s

    /// Baked from the markers (scene data may also set them directly).
    engine::Vec3 GetMinLocalPosition{0};
    engine::Quat GetMinLocalRotation{1, 0, 0, 0};
    engine::Vec3 GetMaxLocalPosition{0};
    engine::Quat GetMaxLocalRotation{1, 0, 0, 0};

    /// Copies the markers' local poses into the baked values and removes the marker nodes.
    void Init();
    /// Camera local position for a car of this size (m); zero for the cockpit.
    engine::Vec3 LocalPositionForSize(float size) const;
    /// Camera local rotation for a car of this size (m); identity for the cockpit.
    engine::Quat LocalRotationForSize(float size) const;

private:
    float SizeFraction(float size) const;
};

}  // namespace game
