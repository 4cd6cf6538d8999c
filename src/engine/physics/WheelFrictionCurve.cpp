#include "engine/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Rise: Hermite from (0, 0) with slope 2·ye/xe to (xe, ye) with slope 0, which is ye·(2u − u²).
// Fall: Hermite with zero slopes at both ends, a smoothstep from ye to ya.
float FrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    float xe = std::max(ExtremumSlip, 1e-6f);
    float xa = std::max(AsymptoteSlip, xe + 1e-6f);
    if (s <= xe) {
        float u = s / xe;
        return ExtremumValue * (2.0f * u - u * u);
    }
    if (s >= xa) return AsymptoteValue;
    float u = (s - xe) / (xa - xe);
    return ExtremumValue + (AsymptoteValue - ExtremumValue) * (3.0f * u * u - 2.0f * u * u * u);
}

float FrictionCurve::Slope(float slip) const {
    float s = std::fabs(slip);
    float xe = std::max(ExtremumSlip, 1e-6f);
    float xa = std::max(AsymptoteSlip, xe + 1e-6f);
    if (s <= xe) return ExtremumValue * (2.0f - 2.0f * s / xe) / xe;
    if (s >= xa) return 0;
    float u = (s - xe) / (xa - xe);
    return (AsymptoteValue - ExtremumValue) * (6.0f * u - 6.0f * u * u) / (xa - xe);
}

}  // namespace engine
