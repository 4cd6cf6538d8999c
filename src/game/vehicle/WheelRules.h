#pragma once
#include <cmath>

#include "engine/core/Math.h"

namespace game::wheelrules {

/// Half-and-half running mean of the absolute slip (the raw slip jitters step to step).
inline float SmoothSlip(float current, float hitSlip) { return (current + std::fabs(hitSlip)) / 2.0f; }

/// slip / extremum slip; 0 for a degenerate curve with no peak.
inline float NormalizeSlip(float slip, float extremumSlip) { return extremumSlip > 0 ? slip / extremumSlip : 0.0f; }

/// Side-grip factor: full up to the forward grip peak, down to 30 % at twice the peak.
inline float SidewaysStiffnessFactor(float forwardSlipNormalized) {
    return 0.3f + 0.7f * engine::math::Clamp01(2.0f - forwardSlipNormalized);
}

/// One physics step of the brake: release is instant, pressing closes a share of the gap.
inline float BrakeTorqueStep(float current, float target, float brakeSpeed, float dt) {
    if (target <= current) return target;
    return current + (target - current) * engine::math::Clamp01(brakeSpeed * dt);
}

/// 0 fully extended .. 1 fully compressed, from the wheel centre's local height.
inline float SuspensionPos(float localY, float centerY, float suspensionDistance) {
    return engine::math::InverseLerp(centerY - suspensionDistance, centerY, localY);
}

/// Visual camber of an independently sprung wheel (left wheels mirror).
inline float IndependentCamber(float suspensionPos, float maxAngle, bool leftSide) {
    float a = (suspensionPos - 0.5f) * maxAngle;
    return leftSide ? -a : a;
}

/// Visual camber of a rigid axle: follows the height difference across it.
inline float AxleCamber(float rightSuspensionPos, float leftSuspensionPos, float maxAngle) {
    return 0.5f * maxAngle * (rightSuspensionPos - leftSuspensionPos);
}

}  // namespace game::wheelrules
