/*
 * Steers a camera around a target in two stages. Input moves the wanted yaw, pitch and distance,
 * which are clamped; the current values then ease toward them, and the node is placed from the
 * current values alone. Snapping skips the easing by copying wanted to current.
 */
#include "engine/anim/OrbitCamera.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float PitchLimit = 89.0f;  // keeps the look direction off the up axis
}

float OrbitCamera::ClampYaw(float yaw) const {
    float lo = std::min(HorizontalAngleMin, HorizontalAngleMax);
    float hi = std::max(HorizontalAngleMin, HorizontalAngleMax);
    // A full circle has no ends to clamp to, so the yaw is only wrapped.
    if (hi - lo >= 360.0f) return math::DeltaAngle(0.0f, yaw);
    // Measure from the middle of the range so ranges across +-180 (e.g. 150..210) clamp correctly.
    float centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    // For 150..210 the centre is 180 and half is 30: a yaw of -170 is 10 past the centre and
    // becomes 190, while 100 is 80 short and stops at 150.
    return centre + math::Clamp(math::DeltaAngle(centre, yaw), -half, half);
}

void OrbitCamera::ClampWanted() {
    float lo = std::min(MinDistance, MaxDistance), hi = std::max(MinDistance, MaxDistance);
    Distance = math::Clamp(Distance, std::max(lo, 0.0f), std::max(hi, 0.0f));
    float plo = math::Clamp(std::min(VerticalAngleMin, VerticalAngleMax), -PitchLimit, PitchLimit);
    float phi = math::Clamp(std::max(VerticalAngleMin, VerticalAngleMax), -PitchLimit, PitchLimit);
    Pitch = math::Clamp(Pitch, plo, phi);
    Yaw = ClampYaw(Yaw);
}

void OrbitCamera::Snap() {
    ClampWanted();
    _yaw = Yaw;
    _pitch = Pitch;
    _distance = Distance;
    Place();
}

void OrbitCamera::UpdateRig(float dt) {
    // A NaN added to Yaw or Pitch would stay there for good, so such input is dropped, and cleared
    // below all the same.
    if (std::isfinite(_look.x) && std::isfinite(_look.y)) {
        Yaw += _look.x * LookSpeed;
        Pitch += _look.y * LookSpeed;
    }
    if (std::isfinite(_zoom)) Distance -= _zoom * ZoomSpeed;
    _look = Vec2(0);
    _zoom = 0;
    ClampWanted();

    // Exponential follow, so the result depends little on frame rate: with Smoothing 0.1, a dt of
    // 0.1 s covers about 63% of the gap.
    float k = Smoothing > 0.0f ? 1.0f - std::exp(-std::max(dt, 0.0f) / Smoothing) : 1.0f;
    float lo = std::min(HorizontalAngleMin, HorizontalAngleMax);
    float hi = std::max(HorizontalAngleMin, HorizontalAngleMax);
    if (hi - lo >= 360.0f) {
        _yaw = math::DeltaAngle(0.0f, _yaw + math::DeltaAngle(_yaw, Yaw) * k);
    } else {
        // Follow inside the range, never the short way round through the excluded arc.
        float centre = (lo + hi) * 0.5f;
        float cur = math::DeltaAngle(centre, ClampYaw(_yaw)), want = math::DeltaAngle(centre, Yaw);
        // With a range of -170..170, going from 160 to -160 turns 320 degrees back through 0.
        _yaw = centre + cur + (want - cur) * k;
    }
    _pitch += (Pitch - _pitch) * k;
    _distance += (Distance - _distance) * k;
    Place();
}

void OrbitCamera::Place() {
    if (!Target) {
        Log::WarningOnce("OrbitCamera on '" + (Node() ? Node()->Name : std::string("?")) + "' has no target");
        return;
    }
    if (!Node()) return;
    float baseYaw = YawRelativeToTarget ? math::EulerAngles(math::YawOnly(Target->Rotation())).y : 0.0f;
    Vec3 focus = Target->Position() + TargetOffset;
    Quat orbit = math::Euler(_pitch, baseYaw + _yaw, 0.0f);
    // Forward runs from the camera to the focus, so the camera sits _distance back along it.
    Vec3 pos = focus - (orbit * math::Forward) * _distance;
    Node()->SetPositionAndRotation(pos, math::LookRotation(focus - pos));
}

void OrbitCamera::OnAfterFrame() { UpdateRig(Time::UnscaledDeltaTime()); }

}  // namespace engine
