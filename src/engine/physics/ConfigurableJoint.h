#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// A ball joint with twist and swing limits and a drive toward a target rotation (ragdoll limbs).
/// Twist is about Axis, swing 1 about SecondaryAxis, swing 2 about their cross product.
class ConfigurableJoint : public Joint {
public:
    Vec3 Axis{1, 0, 0};           ///< twist axis, this node's space
    Vec3 SecondaryAxis{0, 1, 0};  ///< swing 1 axis, this node's space
    float LowTwistLimit = -20;    ///< degrees
    float HighTwistLimit = 70;    ///< degrees
    float Swing1Limit = 30;       ///< degrees, symmetric, 0..85
    float Swing2Limit = 30;       ///< degrees, symmetric, 0..180

    /// Rotation of this body relative to the connected body that the drive pulls toward, as a
    /// change from the pose at which the joint was made.
    Quat TargetRotation{1, 0, 0, 0};
    float DriveSpring = 0;  ///< N·m per radian
    float DriveDamper = 0;  ///< N·m·s per radian
};

}  // namespace engine
