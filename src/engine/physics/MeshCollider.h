#pragma once
#include <cstdint>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine {

/// Triangle mesh. Exact triangles for static and kinematic bodies; on a dynamic body the
/// world builds a convex hull of the vertices instead (and logs that once).
class MeshCollider : public Collider {
public:
    /// Takes the mesh's current vertices and triangles; null clears the shape. Setting it again
    /// (even the same mesh) rebuilds.
    void SetMesh(MeshPtr mesh);
    const MeshPtr& GetMesh() const { return _mesh; }
    /// Raw triangles (node space) instead of a Mesh.
    void SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

    const std::vector<Vec3>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    /// Set by the world when this mesh sits on a dynamic body.
    bool BuildAsHull = false;

    std::unique_ptr<ShapeData> BuildShape(const Vec3& scale) const override;
    uint64_t ShapeKey() const override;
    float Volume() const override;

private:
    MeshPtr _mesh;
    std::vector<Vec3> _vertices;
    std::vector<uint32_t> _indices;
    uint64_t _revision = 0;
};

}  // namespace engine
