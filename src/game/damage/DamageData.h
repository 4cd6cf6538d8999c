#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/mesh/Mesh.h"

namespace engine {
class SceneNode;
class MeshHolder;
class MeshCollider;
class ConvexHullCollider;
}  // namespace engine

namespace game {

class DamageableObject;

/// One queued dent: where, how hard and from which side.
struct DamageData {
    engine::Vec3 DamagePoint{0};    ///< contact point, world space, m
    engine::Vec3 DamageForce{0};    ///< impact vector, world space (relative velocity m/s or scaled impulse)
    engine::Vec3 SurfaceNormal{0};  ///< contact normal or impulse direction, world space
    float MassFactor = 1;           ///< 0..1; below 1 when the other body is much lighter
    float DamageMultiplier = 1;     ///< 1 / contacts taken from the collision, 0..1
};

/// One deformable mesh of the car and the collision shape kept in step with it.
struct DamageMeshData {
    engine::Ref<engine::SceneNode> Node;           ///< node that carries the mesh
    engine::Ref<engine::MeshCollider> Collider;    ///< triangle shape kept in step (static cars only)
    engine::Ref<engine::ConvexHullCollider> Hull;  ///< hull rebuilt from the dented vertices (moving bodies)
    engine::Ref<engine::MeshHolder> Holder;        ///< renders the mesh; empty for shape-only entries
    bool Damaged = false;                          ///< vertices changed since the last upload
    std::vector<engine::Vec3> InitialVerts;        ///< vertices at set-up, never changed
    std::vector<engine::Vec3> Verts;               ///< working vertices, changed in place
    engine::MeshPtr Mesh;                          ///< the private copy that is deformed
    std::vector<uint32_t> HullIndices;             ///< vertices that span the hull (bounded count)
    bool ShapeUsesPrivateMesh = false;             ///< a shape-only entry keeps its own mesh until the first upload
    /// Per run of vertices (the dent loop's blocks): a dent reached it since the last upload. The
    /// upload compares and copies only those runs.
    std::vector<uint8_t> DentedBlocks;
    bool VertsWrittenOutside = true;               ///< the next upload compares every vertex
    /// Per run of vertices, the box around them, so a dent skips runs it cannot reach without
    /// measuring each vertex. A non-finite coordinate makes its run's box endless.
    struct BlockBox {
        alignas(16) float Lo[4];
        float Hi[4];
    };
    std::vector<BlockBox> BlockBounds;
    std::vector<BlockBox> InitialBlockBounds;     ///< BlockBounds of InitialVerts, for restores
    bool BlockBoundsFresh = false;                 ///< BlockBounds matches Verts

    /// Call after writing Verts outside a damage pass (a restore, a tool, a test): the upload
    /// otherwise looks only at the vertices the pass's dents reached, and the dents trust boxes
    /// measured before the write.
    void MarkVertsChanged() {
        VertsWrittenOutside = true;
        BlockBoundsFresh = false;
    }
};

/// A damageable part and the largest damage proposed for it in the current pass.
struct DamageableObjectData {
    engine::Ref<DamageableObject> Object;
    float Damage = 0;  ///< >= 0

    void TrySetMaxDamage(float damage) {
        if (damage > Damage) Damage = damage;
    }
    /// Hands the pass's largest proposal to the part, then forgets it.
    void ApplyDamage();
};

/// One debug record of a contact.
struct GizmoData {
    engine::Vec3 ContactPoint{0};
    engine::Vec3 Normal{0};
    engine::Vec3 Force{0};
};

}  // namespace game
