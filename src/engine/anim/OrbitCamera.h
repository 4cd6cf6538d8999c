#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneScript.h"
#include "engine/scene/SceneNode.h"

namespace engine {

/// Camera rig script: keeps its node circling Target at Distance, looking at it, steered by a
/// look delta fed each frame through SetLookInput. Runs in OnAfterFrame on unscaled time so the
/// camera stays responsive in slow motion.
class OrbitCamera : public SceneScript {
public:
    Ref<SceneNode> Target;
    /// Point looked at, relative to the target's position in world axes, m.
    Vec3 TargetOffset{0};

    float Distance = 6.0f;     ///< wanted distance, m (clamped to Min..Max)
    float MinDistance = 2.0f;  ///< m
    float MaxDistance = 20.0f; ///< m

    /// Yaw range, degrees (0 = looking along +Z, positive turns right). Min == Max fixes the yaw;
    /// a span of 360 or more leaves it free.
    float HorizontalAngleMin = -180.0f;
    float HorizontalAngleMax = 180.0f;
    /// Pitch range, degrees (positive looks down from above); limited to -89..89.
    float VerticalAngleMin = -20.0f;
    float VerticalAngleMax = 70.0f;
    /// Measure yaw from the target's heading instead of world +Z.
    bool YawRelativeToTarget = false;

    /// Wanted yaw and pitch, degrees; input moves these and the camera follows with smoothing.
    float Yaw = 0.0f;
    float Pitch = 20.0f;

    float LookSpeed = 1.0f;  ///< degrees per unit of look input (x: yaw, y: pitch)
    float ZoomSpeed = 1.0f;  ///< m per unit of zoom input (positive moves closer)
    /// Time constant of the follow, s; 0 snaps at once.
    float Smoothing = 0.1f;

    /// This frame's look delta (mouse or stick); consumed by the next OnAfterFrame.
    void SetLookInput(const Vec2& delta) { _look += delta; }
    void SetZoomInput(float delta) { _zoom += delta; }

    float CurrentYaw() const { return _yaw; }
    float CurrentPitch() const { return _pitch; }
    float CurrentDistance() const { return _distance; }

    /// Jumps to the wanted angles and distance and places the camera. Pending input stays for the next update.
    void Snap();
    /// Consumes input, follows the wanted angles over dt (s) and places the camera.
    void UpdateRig(float dt);

    void OnStart() override { Snap(); }
    void OnAfterFrame() override;

private:
    void ClampWanted();
    float ClampYaw(float yaw) const;
    void Place();

    Vec2 _look{0};
    float _zoom = 0;
    float _yaw = 0, _pitch = 0, _distance = 0;
};

}  // namespace engine
