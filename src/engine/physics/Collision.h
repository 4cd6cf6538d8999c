#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Fwd.h"
#include "engine/scene/Fwd.h"

namespace engine {

/// One contact point of a collision, seen from the receiver.
struct ContactPoint {
    Vec3 Point{0};             ///< world position, m
    Vec3 Normal{0, 1, 0};      ///< unit, points from the other shape toward the receiver
    float Separation = 0;      ///< m, negative while penetrating
    Collider* ThisCollider = nullptr;   ///< the receiver's shape
    Collider* OtherCollider = nullptr;  ///< null once that shape is destroyed
};

/// What a contact call receives. Pointers are valid during the call only; they are null on an
/// exit call when the other side has been destroyed.
struct Collision {
    Vec3 Impulse{0};           ///< N·s, the pair's total impulse this step as applied to the receiver
    Vec3 RelativeVelocity{0};  ///< m/s, other's velocity minus the receiver's before the step, at the first contact
    RigidBody* Body = nullptr;      ///< the other body, null for a static shape
    Collider* Other = nullptr;      ///< the other shape (first contact point's)
    SceneNode* OtherNode = nullptr; ///< the other body's node, or the static shape's node
    std::vector<ContactPoint> Contacts;  ///< sorted by shape then position; empty on exit
};

}  // namespace engine
