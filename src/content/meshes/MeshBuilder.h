#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/mesh/Mesh.h"

namespace content {

/// Appends vertices and triangles to a mesh, one sub-mesh per material slot. Triangles wind
/// outward the way Mesh::RecalculateNormals reads them: cross(b - a, c - a) points out.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name, int slots = 1);

    uint32_t AddVertex(const engine::Vec3& p, const engine::Vec3& n, const engine::Vec2& uv);
    void AddTriangle(int slot, uint32_t a, uint32_t b, uint32_t c);
    /// Quad a-b-c-d wound so its face points along `outward` (flipped when needed).
    void AddQuad(int slot, const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& c, const engine::Vec3& d,
                 const engine::Vec3& outward, float uvScale = 1);
    /// A grid of (nu + 1) × (nv + 1) shared vertices from surface(u, v), u and v in 0..1;
    /// `outward` picks the winding at the first cell. UVs are (u, v) × uvSize.
    void AddGrid(int slot, int nu, int nv, const std::function<engine::Vec3(float, float)>& surface,
                 const engine::Vec3& outwardHint, const engine::Vec2& uvSize = {1, 1});
    /// An axis-aligned box (centre, full size) with each face split into cells of at most `cell` m.
    void AddBox(int slot, const engine::Vec3& center, const engine::Vec3& size, float cell = 10);
    /// A surface of revolution about the X axis from profile points (x, radius), `segments` around.
    /// The outside is on the right of the profile's walking direction in the (x, radius) plane;
    /// normals come from the triangles (Finish(true)).
    void AddLathe(int slot, const std::vector<engine::Vec2>& profile, int segments);

    /// Normals from the triangles (keeping none of the given ones) when `recompute`; bounds always.
    engine::MeshPtr Finish(bool recompute = false);
    engine::Mesh& Get() { return *_mesh; }

private:
    engine::MeshPtr _mesh;
};

}  // namespace content
