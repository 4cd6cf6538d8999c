#pragma once
// Builders for crash tests and the damage benchmark: a subdivided box mesh and a car made of it.
#include <memory>
#include <string>

#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"

namespace crashtest {

/// A box of `size` centred on the origin, each face a grid of divisions × divisions quads.
/// Vertex count: 6 × (divisions + 1)².
inline engine::MeshPtr MakeBoxMesh(const engine::Vec3& size, int divisions, const std::string& name = "Box") {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->Name = name;
    mesh->SubMeshes.resize(1);
    auto& idx = mesh->SubMeshes[0].Indices;
    const engine::Vec3 h = size * 0.5f;
    for (int a = 0; a < 3; ++a) {
        int u = (a + 1) % 3, v = (a + 2) % 3;
        for (float side : {-1.0f, 1.0f}) {
            auto base = static_cast<uint32_t>(mesh->Vertices.size());
            for (int j = 0; j <= divisions; ++j)
                for (int i = 0; i <= divisions; ++i) {
                    engine::Vec3 p(0);
                    p[a] = side * h[a];
                    p[u] = -h[u] + size[u] * static_cast<float>(i) / static_cast<float>(divisions);
                    p[v] = -h[v] + size[v] * static_cast<float>(j) / static_cast<float>(divisions);
                    mesh->Vertices.push_back(p);
                    mesh->Uvs.emplace_back(0, 0);
                }
            auto row = static_cast<uint32_t>(divisions + 1);
            for (uint32_t j = 0; j < static_cast<uint32_t>(divisions); ++j)
                for (uint32_t i = 0; i < static_cast<uint32_t>(divisions); ++i) {
                    uint32_t q = base + j * row + i;
                    idx.insert(idx.end(), {q, q + 1, q + row, q + 1, q + row + 1, q + row});
                }
        }
    }
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

/// A child node under parent carrying a mesh holder (and optionally a renderer and a mesh shape).
inline engine::SceneNode* AddMeshNode(engine::SceneNode* parent, const std::string& name, const engine::Vec3& localPos,
                                      engine::MeshPtr mesh, bool renderer = true, bool meshCollider = false) {
    auto* node = engine::SceneNode::Create(name, parent);
    node->SetLocalPosition(localPos);
    auto* holder = node->AddComponent<engine::MeshHolder>();
    holder->SetSharedMesh(mesh);
    if (renderer) {
        auto* r = node->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterials({std::make_shared<engine::Material>(name + "Paint")});
    }
    if (meshCollider) node->AddComponent<engine::MeshCollider>()->SetMesh(mesh);
    return node;
}

}  // namespace crashtest
