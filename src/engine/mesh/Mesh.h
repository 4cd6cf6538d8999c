#pragma once
#include "engine/core/ChangeEpoch.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// Triangle list of one material slot.
struct SubMesh {
    std::vector<uint32_t> Indices;
};

/// Vertex data shared by renderers and collision shapes. Writers call MarkChanged so the GPU copy
/// and any shape built from it refresh.
class Mesh {
public:
    std::string Name;
    std::vector<Vec3> Vertices;
    std::vector<Vec3> Normals;
    std::vector<Vec2> Uvs;
    /// Baked ambient occlusion per vertex, 0 (closed in) .. 1 (open sky); empty reads as 1.
    std::vector<float> Occlusion;
    std::vector<SubMesh> SubMeshes;
    /// Merged draws of many parts: per vertex, the slot of the matrix palette it follows; empty
    /// for ordinary meshes.
    std::vector<float> Parts;
    /// Game code may read and write vertices ("Read/Write Enabled").
    bool Readable = true;

    const Bounds& LocalBounds() const { return _bounds; }
    void SetBounds(const Bounds& b) { _bounds = b; }
    void RecalculateBounds();
    /// Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    /// Bump after editing so uploads and shapes refresh.
    void MarkChanged() {
        ++_version;
        ChangeEpoch::Bump();
    }
    uint32_t Version() const { return _version; }

    size_t TriangleCount() const;
    std::vector<uint32_t> AllIndices() const;
    /// Mean of the vertices.
    Vec3 Centroid() const;
    std::shared_ptr<Mesh> Clone() const;

private:
    Bounds _bounds;
    uint32_t _version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
