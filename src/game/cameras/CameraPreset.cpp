/*
 * Bakes two marker poses into plain values, then blends between them by car size. Init must run
 * before the pose queries if the markers are to count. Both queries share one 0..1 size fraction,
 * except in a first-person preset, which skips the blend.
 */
#include "game/cameras/CameraPreset.h"

namespace game {

void CameraPreset::Init() {
    engine::SceneNode* minMarker = MinCameraLocalPosition.Get();
    engine::SceneNode* maxMarker = MaxCameraLocalPosition.Get();
    if (!IsFirstPerson) {
        // A missing marker keeps the baked values, so a rig cloned after baking keeps its placement.
        if (minMarker) {
            GetMinLocalPosition = minMarker->LocalPosition();
            GetMinLocalRotation = minMarker->LocalRotation();
        }
        if (maxMarker) {
            GetMaxLocalPosition = maxMarker->LocalPosition();
            GetMaxLocalRotation = maxMarker->LocalRotation();
        } else if (minMarker) {
            GetMaxLocalPosition = GetMinLocalPosition;
            GetMaxLocalRotation = GetMinLocalRotation;
        }
    }
    // Cockpit presets drop their markers too. With both references cleared, a second Init leaves
    // the baked values as they are.
    if (minMarker) engine::SceneNode::Destroy(minMarker);
    if (maxMarker) engine::SceneNode::Destroy(maxMarker);
    MinCameraLocalPosition.Reset();
    MaxCameraLocalPosition.Reset();
}

float CameraPreset::SizeFraction(float size) const {
    float lo = MinTargetVehicleSize, hi = MaxTargetVehicleSize;
    // The negated test catches equal limits, which would divide by zero, and also a NaN limit.
    if (!(hi > lo)) return 0;  // one size for every car
    // With limits 5 and 40, a 12 m car gives (12 - 5) / 35 = 0.2.
    return (engine::math::Clamp(size, lo, hi) - lo) / (hi - lo);
}

engine::Vec3 CameraPreset::LocalPositionForSize(float size) const {
    if (IsFirstPerson) return engine::Vec3(0);
    float t = engine::math::Clamp01(SizeFraction(size));
    return GetMinLocalPosition + (GetMaxLocalPosition - GetMinLocalPosition) * t;
}

engine::Quat CameraPreset::LocalRotationForSize(float size) const {
    if (IsFirstPerson) return engine::Quat(1, 0, 0, 0);
    return engine::math::Slerp(GetMinLocalRotation, GetMaxLocalRotation, SizeFraction(size));
}

}  // namespace game
