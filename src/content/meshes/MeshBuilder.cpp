/*
 * Grows a single mesh out of quads, grids, boxes and lathed profiles. Each shape appends its
 * vertices and then joins them through AddTriangle, so shapes can follow one another without
 * disturbing earlier indices. Quads and grids turn their triangles to suit an outward vector, and
 * boxes get this from the grids they are made of, while a lathe depends on the direction its
 * profile is walked. Finish belongs last, because bounds and recomputed normals cover only what
 * has been added by then.
 */
#include "content/meshes/MeshBuilder.h"

#include <cmath>

namespace content {

using engine::Vec2;
using engine::Vec3;

// AddTriangle indexes these sub-meshes without a check, so a slot passed later must lie in
// 0..slots - 1.
MeshBuilder::MeshBuilder(std::string name, int slots) : _mesh(std::make_shared<engine::Mesh>()) {
    _mesh->Name = std::move(name);
    _mesh->SubMeshes.resize(static_cast<size_t>(slots));
}

uint32_t MeshBuilder::AddVertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    _mesh->Vertices.push_back(p);
    _mesh->Normals.push_back(n);
    _mesh->Uvs.push_back(uv);
    return static_cast<uint32_t>(_mesh->Vertices.size() - 1);
}

void MeshBuilder::AddTriangle(int slot, uint32_t a, uint32_t b, uint32_t c) {
    _mesh->SubMeshes[static_cast<size_t>(slot)].Indices.insert(_mesh->SubMeshes[static_cast<size_t>(slot)].Indices.end(),
                                                               {a, b, c});
}

void MeshBuilder::AddQuad(int slot, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
                          float uvScale) {
    Vec3 n = glm::normalize(outward);
    // UVs follow the edge lengths: a 2 x 3 quad at scale 1 runs from (0, 0) to (2, 3), so texture
    // density stays the same whatever the size.
    float w = glm::length(b - a) * uvScale, h = glm::length(d - a) * uvScale;
    uint32_t ia = AddVertex(a, n, {0, 0}), ib = AddVertex(b, n, {w, 0}), ic = AddVertex(c, n, {w, h}),
             id = AddVertex(d, n, {0, h});
    if (glm::dot(glm::cross(b - a, c - a), outward) >= 0) {
        AddTriangle(slot, ia, ib, ic);
        AddTriangle(slot, ia, ic, id);
    } else {
        AddTriangle(slot, ia, ic, ib);
        AddTriangle(slot, ia, id, ic);
    }
}

void MeshBuilder::AddGrid(int slot, int nu, int nv, const std::function<Vec3(float, float)>& surface,
                          const Vec3& outwardHint, const Vec2& uvSize) {
    const uint32_t base = static_cast<uint32_t>(_mesh->Vertices.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            float u = static_cast<float>(i) / nu, v = static_cast<float>(j) / nv;
            AddVertex(surface(u, v), glm::normalize(outwardHint), {u * uvSize.x, v * uvSize.y});
        }
    // A row holds nu + 1 vertices, so with nu = 2, at(1, 1) is base + 4.
    auto at = [&](int i, int j) { return base + static_cast<uint32_t>(j * (nu + 1) + i); };
    const auto& V = _mesh->Vertices;
    // The first cell decides for the whole grid, so it needs some area and must face the same way
    // as the rest.
    bool flip = glm::dot(glm::cross(V[at(1, 0)] - V[at(0, 0)], V[at(1, 1)] - V[at(0, 0)]), outwardHint) < 0;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (flip) {
                AddTriangle(slot, a, c, b);
                AddTriangle(slot, a, d, c);
            } else {
                AddTriangle(slot, a, b, c);
                AddTriangle(slot, a, c, d);
            }
        }
}

void MeshBuilder::AddBox(int slot, const Vec3& center, const Vec3& size, float cell) {
    Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n(0);
            n[axis] = s;
            int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            // A side of 12 with cell 10 gives ceil(1.2) = 2 cells. The minimum of 1 keeps AddGrid
            // from dividing by zero on a flat side.
            int nu = std::max(1, static_cast<int>(std::ceil(size[ua] / cell)));
            int nv = std::max(1, static_cast<int>(std::ceil(size[va] / cell)));
            AddGrid(
                slot, nu, nv,
                [&](float u, float v) {
                    Vec3 p = center + n * h[axis];
                    p[ua] += (u - 0.5f) * size[ua];
                    p[va] += (v - 0.5f) * size[va];
                    return p;
                },
                n, {size[ua], size[va]});
        }
}

void MeshBuilder::AddLathe(int slot, const std::vector<Vec2>& profile, int segments) {
    const uint32_t base = static_cast<uint32_t>(_mesh->Vertices.size());
    const int rows = static_cast<int>(profile.size());
    // The last ring repeats the first one's positions so that U can reach 1 at the seam. The
    // profile needs at least two points, since V divides by rows - 1.
    for (int s = 0; s <= segments; ++s) {
        float a = 6.2831853f * s / segments;
        for (int r = 0; r < rows; ++r) {
            Vec3 p(profile[r].x, std::cos(a) * profile[r].y, std::sin(a) * profile[r].y);
            AddVertex(p, Vec3(0, std::cos(a), std::sin(a)), {static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)});
        }
    }
    for (int s = 0; s < segments; ++s)
        for (int r = 0; r + 1 < rows; ++r) {
            // Vertices run along the profile first, then around: with 3 rows, s = 1 and r = 0 give
            // a = 3, b = 4, c = 7, d = 6 past base.
            uint32_t a = base + static_cast<uint32_t>(s * rows + r), b = a + 1, c = a + rows + 1, d = a + rows;
            AddTriangle(slot, a, b, c);
            AddTriangle(slot, a, c, d);
        }
}

engine::MeshPtr MeshBuilder::Finish(bool recompute) {
    if (recompute) _mesh->RecalculateNormals();
    _mesh->RecalculateBounds();
    return _mesh;
}

}  // namespace content
