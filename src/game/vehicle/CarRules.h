#pragma once
#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "game/vehicle/CarConfig.h"

namespace game::carrules {

/// [0] reverse (negative), [1] neutral, [k + 1] forward gear k; all include the final drive.
inline std::vector<float> BuildGearRatios(const GearboxConfig& g) {
    std::vector<float> r;
    r.reserve(g.GearsRatio.size() + 2);
    r.push_back(-g.ReversGearRatio * g.MainRatio);
    r.push_back(0);
    for (float ratio : g.GearsRatio) r.push_back(ratio * g.MainRatio);
    return r;
}

/// Torque share left by traction control for the drive wheels' mean normalised slip.
inline float TcsMultiplier(float tcs, float meanForwardSlipNormalized) {
    return engine::math::Clamp01(4.0f - tcs - 2.0f * meanForwardSlipNormalized);
}

/// Traction control's torque share after one step toward its target: taken straight to the target
/// it cuts all torque one step and gives it all back the next, as the wheel spin answers within a
/// step. Cuts follow quickly, restores slowly, so the share settles where the tyres just grip.
inline float TcsStep(float current, float target, float dt) {
    constexpr float cut = 20, restore = 5;  // per second
    float rate = target < current ? cut : restore;
    return current + (target - current) * engine::math::Clamp01(rate * dt);
}

/// Normalised forward slip above which ABS releases a wheel.
inline float AbsReleaseSlip(float abs) { return 2.8f - 1.2f * abs; }

/// 1 up to half the limit, 0 at the limit; 1 without a limit.
inline float SpeedLimitFactor(float speed, float speedLimit) {
    if (speedLimit <= 0) return 1;
    return engine::math::Clamp01((speed - speedLimit) / (speedLimit / 2.0f - speedLimit));
}

/// Engine rpm the drivetrain asks for (before clamping to idle..max).
/// wheelRpm: mean of the enabled drive wheels; gearRatio: ratio of the current gear.
inline float EngineTargetRpm(int gear, bool hasReverse, float wheelRpm, float gearRatio, bool handBrake,
                             float engineRpm, float acceleration) {
    if (!hasReverse && gear == -1) return 0;
    if (wheelRpm * static_cast<float>(gear) > 0 || handBrake) return std::fabs(wheelRpm) * std::fabs(gearRatio);
    return (engineRpm + 1000.0f) * acceleration;  // neutral or wheels against the gear: free revving
}

/// Factor on a drive wheel's torque: engine braking once the wheel outruns what the engine allows.
/// rpmLimit = engine rpm / ratio (0 in neutral), margin = |400 / ratio|.
inline float WheelOverrunFactor(float wheelRpm, float rpmLimit, float margin) {
    if (rpmLimit == 0 || wheelRpm * rpmLimit <= 0) return 1;
    float k = std::fabs(wheelRpm) / (margin + std::fabs(rpmLimit));
    return k >= 1 ? 1 - k : 1;
}

/// Turbo spool toward its target; r = rpm / cut-off rpm (0..1).
inline float TurboStep(float current, float target, float r, const EngineConfig& e, float dt) {
    float rate = target > current ? r * e.TurboIncreaseSpeed : e.TurboDecreaseSpeed;
    return current + (target - current) * engine::math::Clamp01(rate * dt);
}

/// Drift limit on the yaw rate y for a slide of velocityAngle (degrees) with limit (degrees).
inline float DriftLimitYaw(float y, float velocityAngle, float limit, float groundedShare, float dt) {
    if (limit <= 0 || velocityAngle * y >= 0) return y;
    float t = engine::math::Clamp01((std::fabs(velocityAngle) - limit) / (limit / 2.0f - limit));
    return y + (y * t - y) * engine::math::Clamp01(dt * groundedShare * 10.0f);
}

}  // namespace game::carrules
