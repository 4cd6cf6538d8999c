#pragma once
#include "engine/core/Math.h"

namespace engine {

/// World-space result of SolveTwoBoneIK. The deltas compose with the joints' current world
/// rotations as  root' = RootDelta * root  and  mid' = RootDelta * MidDelta * mid,
/// which leaves the mid joint bending about its current bend axis.
struct TwoBoneIKResult {
    Quat RootDelta{1, 0, 0, 0};
    Quat MidDelta{1, 0, 0, 0};
    Vec3 MidPosition{0};  ///< where the mid joint ends up, m
    Vec3 TipPosition{0};  ///< where the tip ends up, m
    bool Reached = false; ///< the target was within reach (tip on target)
};

/// Analytic two-bone solve. Bone lengths come from the current joint positions. An unreachable
/// target straightens the chain toward it; one closer than the bones allow folds the chain as far
/// as it goes. The mid joint bends toward the hint side of the root-target line (when the hint is
/// off that line), otherwise it keeps its current bend plane. Degenerate chains (a zero-length bone)
/// return identity deltas.
TwoBoneIKResult SolveTwoBoneIK(const Vec3& rootPos, const Vec3& midPos, const Vec3& tipPos, const Vec3& target,
                               const Vec3& hint);

}  // namespace engine
