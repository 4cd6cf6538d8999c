#pragma once
#include <string>

#include "engine/data/Result.h"
#include "engine/mesh/Mesh.h"

namespace engine {

/// Reads a glTF 2.0 file (.gltf with its buffers, or .glb) into one mesh: every triangle
/// primitive of the default scene's nodes, placed by the node transforms, one sub-mesh per
/// primitive in file order. Missing normals are computed; missing UVs read as zero.
Result<MeshPtr> LoadGltfMesh(const std::string& path, const std::string& label);

}  // namespace engine
