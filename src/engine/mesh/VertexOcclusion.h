#pragma once
#include <vector>

#include "engine/mesh/Mesh.h"

namespace engine {

/// Bakes ambient occlusion into Mesh::Occlusion by casting short rays over the hemisphere of
/// each vertex normal against a set of occluding meshes. All meshes are in one space (world).
struct VertexOcclusionSettings {
    float Distance = 2.5f;  ///< m a ray looks for an occluder; nearer hits darken more
    int Rays = 12;          ///< per vertex
    float Floor = 0.3f;     ///< the darkest a fully closed vertex gets
};

/// Writes Occlusion for every vertex of each target (targets may also be occluders).
void BakeVertexOcclusion(const std::vector<Mesh*>& targets, const std::vector<const Mesh*>& occluders,
                         const VertexOcclusionSettings& settings = {});

}  // namespace engine
