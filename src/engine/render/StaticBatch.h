#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer;

/// World-space geometry of many static renderers that share a material, drawn as one.
struct StaticBatch {
    MaterialPtr Mat;
    bool CastShadows = true;
    bool ReceiveShadows = true;
    Bounds WorldBounds;
    int Layer = 0;      ///< scene layer of its renderers (cameras' culling masks)
    int Renderers = 0;  ///< how many renderers went in
    /// Radians from straight up of its steepest triangle (pi when one faces sideways or down). Up to
    /// the sun's elevation every triangle faces the sun, so the sheet cannot shade itself.
    float SteepestSlope = 3.14159265f;
    int CellX = 0, CellZ = 0;  ///< its ground cell
    /// Its world-space triangles: sub-mesh DrawSubMesh of DrawGeometry. The batches of one material
    /// and flags share one buffer, each a sub-mesh (in cell order), so neighbouring cells in view go
    /// in one draw; a lone batch has a buffer of its own. The cell's geometry is not kept apart: the
    /// shared buffer is the only CPU copy (and what a GPU upload reads).
    MeshPtr DrawGeometry;
    size_t DrawSubMesh = 0;
    /// Its vertices in DrawGeometry.
    size_t FirstVertex = 0, VertexCount = 0;
};

/// Radians from straight up of the steepest triangle of `mesh` (pi when one faces sideways or down,
/// 0 for none): up to the sun's elevation every triangle faces the sun and the sheet cannot shade
/// itself.
float SteepestSlope(const Mesh& mesh);

/// Merges the map's static renderers by material (and by a coarse ground cell, so the far side of
/// a big map can still be culled) and bakes per-vertex ambient occlusion over all of it. The
/// batches are rebuilt only when the set of static renderers, their meshes or their placement
/// changes.
class StaticBatcher {
public:
    /// Static, no per-renderer colour override, and a material in every slot. Transparent
    /// materials (decals) batch too: flat on the ground, their pieces do not need sorting.
    static bool CanBatch(const MeshRenderer& r);

    /// statics: the drawable renderers that CanBatch, in any order. Returns true when rebuilt.
    /// One that moves a second time loses its Static flag and is left out.
    bool Update(const std::vector<MeshRenderer*>& statics);
    const std::vector<StaticBatch>& Batches() const { return _batches; }
    void Clear();
    /// Bytes of vertex and index data the batches hold on the CPU side (each mesh counted once).
    size_t CpuBytes() const;

    float CellSize = 128;      ///< m, side of the ground cells batches are split by
    bool BakeOcclusion = true;

private:
    void ShareDrawBuffers(std::vector<MeshPtr>& cells);
    struct Entry {
        uint64_t Renderer = 0;
        const Mesh* MeshData = nullptr;
        uint32_t Version = 0;
        uint64_t Placement = 0;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> _key;
    std::map<uint64_t, int> _moves;  // placement changes seen per renderer
    std::vector<StaticBatch> _batches;
};

}  // namespace engine
