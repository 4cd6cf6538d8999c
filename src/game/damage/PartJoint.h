#pragma once
#include "engine/core/Math.h"

namespace game {

/// One hinge configuration of a loose panel; a panel picks one at random when it comes loose.
struct PartJoint {
    engine::Vec3 hingeAnchor{0};          ///< part-local, m
    engine::Vec3 hingeAxis{1, 0, 0};      ///< part-local
    bool useLimits = false;
    float minLimit = 0;                   ///< degrees
    float maxLimit = 0;                   ///< degrees
    float bounciness = 0;                 ///< 0..1, bounce at the limits
    bool useSpring = false;
    float springTargetPosition = 0;       ///< degrees
    float springForce = 0;                ///< N·m per radian
    float springDamper = 0;               ///< N·m·s per radian
    bool UseDetachSpeed = false;          ///< driving fast in carDirection tears the panel off
    float springTargetPositionMaxSpeed = 0;  ///< degrees, spring target at speed
    float springForceMaxSpeed = 0;        ///< N·m per radian at maxDetachSpeed
    float maxDetachSpeed = 0;             ///< m/s
    int carDirection = 1;                 ///< +1 forward or -1 backward: the direction that tears
    float DetachTime = 0;                 ///< s above maxDetachSpeed before the panel tears off
};

}  // namespace game
