/*
 * Builds small meshes from quads in code and hangs them on scene nodes for render tests. Cube and
 * Plane start an empty mesh, send their faces through AddQuad into one submesh, and recalculate
 * the bounds once the vertices are in. AddRenderer then gives a node the mesh and its material.
 */
#pragma once
#include <memory>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"

namespace rendertest {

// Adds a quad (a, b, c, d counter-clockwise seen from outside) with outward winding as the
// mesh's own normal calculation defines it.
inline void AddQuad(engine::Mesh& m, engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d,
                    engine::Vec3 normal) {
    // Taken before the pushes, so the indices refer to this quad's own corners: a second quad
    // starts at 4.
    uint32_t base = static_cast<uint32_t>(m.Vertices.size());
    for (auto p : {a, b, c, d}) {
        m.Vertices.push_back(p);
        m.Normals.push_back(normal);
    }
    m.Uvs.insert(m.Uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    if (m.SubMeshes.empty()) m.SubMeshes.emplace_back();
    auto& idx = m.SubMeshes[0].Indices;
    // Corners may come in either direction. Plane's cross product points to -Y against its +Y
    // normal, so it takes the else branch, which swaps two corners of each triangle.
    bool outward = glm::dot(glm::cross(b - a, c - a), normal) > 0;
    if (outward) idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

inline engine::MeshPtr Cube(float size = 1) {
    auto m = std::make_shared<engine::Mesh>();
    m->Name = "Cube";
    float h = size * 0.5f;
    using engine::Vec3;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 n(0);
            n[axis] = s;
            Vec3 u(0), v(0);
            // The in-plane axes follow cyclically, so u x v points along +axis. Faces with s = -1
            // come out reversed and AddQuad flips them.
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            Vec3 c = n * h;
            AddQuad(*m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
    m->RecalculateBounds();
    return m;
}

inline engine::MeshPtr Plane(float size) {
    auto m = std::make_shared<engine::Mesh>();
    m->Name = "Plane";
    float h = size * 0.5f;
    AddQuad(*m, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
    m->RecalculateBounds();
    return m;
}

/// A node with a mesh holder and a renderer using one material.
inline engine::MeshRenderer* AddRenderer(engine::SceneNode* node, engine::MeshPtr mesh, engine::MaterialPtr mat) {
    node->AddComponent<engine::MeshHolder>()->SetSharedMesh(std::move(mesh));
    auto* r = node->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(std::move(mat));
    return r;
}

}  // namespace rendertest
