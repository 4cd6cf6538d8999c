#pragma once
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

/// Scene queries against the physics world (PhysicsWorld::Instance()). A shape is tested when its
/// node's layer is in layerMask. Poses are those of the last step (or of the last sync).
class Physics {
public:
    /// Nearest hit along a ray; dir need not be unit. False when nothing is hit.
    static bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t layerMask,
                        QueryTriggers triggers, RaycastHit& out);
    static bool Raycast(const Vec3& origin, const Vec3& dir, RaycastHit& out, float maxDistance = Infinity,
                        uint32_t layerMask = AllLayers) {
        return Raycast(origin, dir, maxDistance, layerMask, QueryTriggers::Ignore, out);
    }
    /// Up to maxHits hits (one per shape), nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance,
                                              uint32_t layerMask, QueryTriggers triggers, size_t maxHits = 64);
    /// The first static (bodiless) solid hit of RaycastAll(..., QueryTriggers::Ignore, maxHits): the
    /// nearest static shape, provided fewer than maxHits shapes of bodies lie before it. Bodies are
    /// only tested once a static hit is found, so a ray starting inside a car costs little when
    /// nothing static is in reach.
    static bool RaycastFirstStatic(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t layerMask,
                                   size_t maxHits, RaycastHit& out);
    /// Sweeps a sphere; the hit distance is how far the centre travelled.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers, RaycastHit& out);
    /// Shapes overlapping a sphere, in a stable order (creation order).
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
};

}  // namespace engine
