/*
 * Reads a glTF or GLB file into one Mesh, with node transforms baked into the vertices and one
 * SubMesh per drawn primitive. LoadGltfMesh picks the parser and starts a Builder, which walks the
 * nodes of one scene, multiplies matrices on the way down and appends each primitive's data to the
 * shared mesh. The accessor readers copy raw buffer bytes into plain arrays and report failure by
 * returning false. The first failure stops the build, and its text stays in Builder::error for the
 * final message.
 */
#include "engine/types/GltfMesh.h"

#include <cstring>

#include <tiny_gltf.h>

namespace engine {
namespace {

// Copies `comps` floats per element of a float accessor; false for other component types.
bool ReadFloats(const tinygltf::Model& model, int accessorIndex, int comps, std::vector<float>& out) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) return false;
    const auto& a = model.accessors[accessorIndex];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.bufferView < 0) return false;
    if (tinygltf::GetNumComponentsInType(a.type) != comps) return false;
    const auto& view = model.bufferViews[a.bufferView];
    const auto& buffer = model.buffers[view.buffer];
    // A byteStride of 0 means tightly packed elements; otherwise attributes may be interleaved and
    // the stride is larger than one element.
    size_t stride = view.byteStride ? view.byteStride : sizeof(float) * comps;
    size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a full stride: 3 positions at stride 32 from
    // offset 0 need 64 + 12 = 76 bytes, not 96. Count 0 is tested first because count - 1 would
    // wrap around.
    if (a.count > 0 && start + stride * (a.count - 1) + sizeof(float) * comps > buffer.data.size()) return false;
    out.resize(a.count * comps);
    for (size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i * comps], buffer.data.data() + start + stride * i, sizeof(float) * comps);
    return true;
}

// Widens 1, 2 or 4-byte indices to 32 bits. The values are not compared with the vertex count
// here; AddPrimitive does that.
bool ReadIndices(const tinygltf::Model& model, int accessorIndex, std::vector<uint32_t>& out) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) return false;
    const auto& a = model.accessors[accessorIndex];
    if (a.bufferView < 0) return false;
    const auto& view = model.bufferViews[a.bufferView];
    const auto& buffer = model.buffers[view.buffer];
    size_t size = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (size != 1 && size != 2 && size != 4) return false;
    size_t stride = view.byteStride ? view.byteStride : size;
    size_t start = view.byteOffset + a.byteOffset;
    if (a.count > 0 && start + stride * (a.count - 1) + size > buffer.data.size()) return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data.data() + start + stride * i;
        if (size == 1) out[i] = *p;
        else if (size == 2) out[i] = static_cast<uint32_t>(p[0] | (p[1] << 8));
        else std::memcpy(&out[i], p, 4);
    }
    return true;
}

// A full matrix wins over separate parts. Both glTF and glm store columns first, so element 12
// lands in m[3][0], the x translation.
Mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m(1);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(n.matrix[c * 4 + r]);
        return m;
    }
    // Built as translation * rotation * scale, so a point is scaled first and moved last. An
    // absent part leaves the identity.
    Mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
    // glTF stores x, y, z, w while the Quat constructor takes w first, hence index 3 in front.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
    return m;
}

struct Builder {
    const tinygltf::Model& model;
    Mesh& mesh;
    bool missingNormals = false;
    std::string error;

    bool AddPrimitive(const tinygltf::Primitive& prim, const Mat4& m) {
        // Mode -1 is an unset mode, which glTF defines as triangles. Skipped primitives return
        // true so that the rest of the file still loads.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true;  // points and lines are not drawn
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) return true;
        std::vector<float> p, n, uv;
        if (!ReadFloats(model, pos->second, 3, p)) return Bad("POSITION is not a readable float VEC3 accessor");
        size_t count = p.size() / 3;
        if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
            if (!ReadFloats(model, it->second, 3, n) || n.size() != p.size()) return Bad("NORMAL does not match POSITION");
        } else {
            missingNormals = true;
        }
        if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
            if (!ReadFloats(model, it->second, 2, uv) || uv.size() / 2 != count) return Bad("TEXCOORD_0 does not match POSITION");
        std::vector<uint32_t> idx;
        if (prim.indices >= 0) {
            if (!ReadIndices(model, prim.indices, idx)) return Bad("indices are not readable");
        } else {
            idx.resize(count);
            for (size_t i = 0; i < count; ++i) idx[i] = static_cast<uint32_t>(i);
        }
        // Indices in the file count from 0 within each primitive, but all primitives share one
        // vertex array. With 24 vertices already present, triangle 0, 1, 2 is stored as 24, 26,
        // 25.
        const uint32_t base = static_cast<uint32_t>(mesh.Vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scale, where the plain
        // matrix would tilt them.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
        for (size_t i = 0; i < count; ++i) {
            mesh.Vertices.push_back(Vec3(m * glm::vec4(p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 1)));
            // The placeholder normal keeps Normals as long as Vertices; missingNormals has them
            // recalculated after the build.
            mesh.Normals.push_back(n.empty() ? Vec3(0, 1, 0) : glm::normalize(nm * Vec3(n[i * 3], n[i * 3 + 1], n[i * 3 + 2])));
            mesh.Uvs.push_back(uv.empty() ? Vec2(0) : Vec2(uv[i * 2], uv[i * 2 + 1]));
        }
        SubMesh sub;
        // One or two leftover indices at the end form no triangle and are ignored.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= count || idx[i + 1] >= count || idx[i + 2] >= count) return Bad("an index is out of range");
            // The mirror below turns the file's outward cross products inward: flip the winding back.
            sub.Indices.insert(sub.Indices.end(), {base + idx[i], base + idx[i + 2], base + idx[i + 1]});
        }
        mesh.SubMeshes.push_back(std::move(sub));
        return true;
    }

    bool AddNode(int index, const Mat4& parent, int depth) {
        // The depth limit ends the recursion if nodes refer back to each other in a cycle.
        if (index < 0 || index >= static_cast<int>(model.nodes.size()) || depth > 64) return Bad("bad node index");
        const auto& node = model.nodes[index];
        Mat4 m = parent * NodeMatrix(node);
        if (node.mesh >= 0 && node.mesh < static_cast<int>(model.meshes.size()))
            for (const auto& prim : model.meshes[node.mesh].primitives)
                if (!AddPrimitive(prim, m)) return false;
        for (int child : node.children)
            if (!AddNode(child, m, depth + 1)) return false;
        return true;
    }

    bool Bad(const std::string& why) {
        error = why;
        return false;
    }
};

}  // namespace

Result<MeshPtr> LoadGltfMesh(const std::string& path, const std::string& label) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                     : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) return Fail(label + ": " + (err.empty() ? "cannot read the file" : err));

    auto mesh = std::make_shared<Mesh>();
    mesh->Name = label;
    Builder b{model, *mesh, false, {}};
    // glTF is right-handed with the model's front along +Z and +X to its left; our +X is right.
    const Mat4 root = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    bool built = true;
    if (!model.scenes.empty()) {
        // An absent or out-of-range default scene falls back to the first one.
        int scene = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size()) ? model.defaultScene : 0;
        // Once built is false the && skips further calls, so error keeps the first reason.
        for (int n : model.scenes[scene].nodes) built = built && b.AddNode(n, root, 0);
    } else {
        // Without scenes there are no node transforms to apply, so each mesh is taken once with
        // just the mirror.
        for (const auto& m : model.meshes)
            for (const auto& prim : m.primitives) built = built && b.AddPrimitive(prim, root);
    }
    if (!built) return Fail(label + ": " + b.error);
    if (mesh->Vertices.empty()) return Fail(label + ": no triangles in the file");
    // One primitive without normals is enough to trigger this for the whole mesh.
    if (b.missingNormals) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace engine
