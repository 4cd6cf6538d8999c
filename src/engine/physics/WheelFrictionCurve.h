#pragma once

namespace engine {

/// Tyre friction against slip: rises from (0, 0) to (ExtremumSlip, ExtremumValue) with zero slope
/// at the peak, falls to (AsymptoteSlip, AsymptoteValue) with zero slope there, flat beyond.
/// Force = Evaluate(|slip|) × Stiffness × normal load.
struct FrictionCurve {
    float ExtremumSlip = 0.4f;   ///< slip of the peak (> 0)
    float ExtremumValue = 1;     ///< friction coefficient at the peak
    float AsymptoteSlip = 0.8f;  ///< slip where the curve goes flat (> ExtremumSlip)
    float AsymptoteValue = 0.5f; ///< friction coefficient beyond
    float Stiffness = 1;         ///< multiplier (surface grip)

    /// Curve value (without Stiffness) at |slip|.
    float Evaluate(float slip) const;
    /// d Evaluate / d slip at |slip|.
    float Slope(float slip) const;
};

}  // namespace engine
