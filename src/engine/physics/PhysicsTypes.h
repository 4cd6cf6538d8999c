#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/Fwd.h"
#include "engine/scene/Fwd.h"

namespace engine {

/// How AddForce interprets its vector.
enum class ForceMode {
    Force,           ///< N, spread over the step (mass matters)
    Impulse,         ///< N·s, applied at once (mass matters)
    VelocityChange,  ///< m/s, applied at once (mass ignored)
    Acceleration     ///< m/s², spread over the step (mass ignored)
};

/// Collision detection of a body.
enum class CollisionDetectionMode {
    Discrete,               ///< one test per step; fast thin things may tunnel
    Continuous,             ///< swept-sphere test when the body moves more than a fraction of its size
    ContinuousSpeculative,  ///< same sweep here (predictive contacts)
};

/// Whether queries report trigger shapes.
enum class QueryTriggers { Ignore, Collide };

/// Axis of a capsule.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

/// Every layer.
constexpr uint32_t AllLayers = 0xFFFFFFFFu;

/// One ray or sphere cast hit.
struct RaycastHit {
    Vec3 Point{0};           ///< world, m (for sphere casts: the touching point)
    Vec3 Normal{0, 1, 0};    ///< unit surface normal at the hit
    float Distance = 0;      ///< m along the cast direction from the origin
    engine::Collider* Collider = nullptr;
    RigidBody* Body = nullptr;  ///< the shape's body, null for a static shape
    SceneNode* Node = nullptr;  ///< the shape's node
};

}  // namespace engine
