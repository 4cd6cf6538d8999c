#pragma once
#include "engine/physics/Joint.h"

namespace engine {

/// One rotational degree of freedom about Axis through Anchor.
class HingeJoint : public Joint {
public:
    Vec3 Axis{1, 0, 0};  ///< in this node's space (need not be unit)
    bool UseLimits = false;
    JointLimits Limits;
    bool UseSpring = false;
    JointSpring Spring;

    /// Degrees of this body about the axis relative to the connected body since the joint was
    /// made; positive is a right-handed turn about the axis. -180..180.
    float Angle() const;
    /// Degrees per second about the axis relative to the connected body.
    float Velocity() const;
};

}  // namespace engine
