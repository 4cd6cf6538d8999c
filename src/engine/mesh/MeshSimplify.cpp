/*
 * Builds a low-detail mesh by welding vertices that share a grid cell. A first pass gives each
 * source vertex the slot of its cell and sums positions, normals and occlusion there. A second
 * pass sends the triangles through that remap, drops those with two corners in one slot, and
 * writes an averaged vertex the first time a slot is used. Output vertices are shared across
 * sub-meshes.
 */
#include "engine/mesh/MeshSimplify.h"

#include <cmath>
#include <unordered_map>

namespace engine {

MeshPtr SimplifyOnGrid(const Mesh& src, float cell) {
    auto out = std::make_shared<Mesh>();
    out->Name = src.Name + " (coarse)";
    out->Readable = false;
    const size_t n = src.Vertices.size();
    // The negated test catches NaN as well as zero and negative sizes.
    if (!(cell > 0)) cell = 1e-3f;
    const float inv = 1.0f / cell;
    std::unordered_map<uint64_t, uint32_t> cells;
    cells.reserve(n);
    std::vector<uint32_t> remap(n);
    std::vector<Vec3> sum, nsum;
    std::vector<Vec2> uv;
    std::vector<float> occ;
    std::vector<uint32_t> count;
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = src.Vertices[i];
        // Keeps the low 21 bits of the floored cell number so three axes fit in one 64-bit key.
        // With a cell of 0.5, -0.2 floors to -1 and becomes 0x1FFFFF.
        auto key = [&](float v) { return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v * inv)) & 0x1FFFFF); };
        uint64_t k = key(p.x) | key(p.y) << 21 | key(p.z) << 42;
        auto [it, fresh] = cells.try_emplace(k, static_cast<uint32_t>(sum.size()));
        if (fresh) {
            sum.push_back(Vec3(0));
            nsum.push_back(Vec3(0));
            uv.push_back(i < src.Uvs.size() ? src.Uvs[i] : Vec2(0));
            occ.push_back(0);
            count.push_back(0);
        }
        uint32_t c = it->second;
        remap[i] = c;
        sum[c] += p;
        if (i < src.Normals.size()) nsum[c] += src.Normals[i];
        occ[c] += i < src.Occlusion.size() ? src.Occlusion[i] : 1.0f;
        ++count[c];
    }
    // Only the welded vertices that some kept triangle uses go out.
    std::vector<uint32_t> outIndex(sum.size(), UINT32_MAX);
    for (const SubMesh& s : src.SubMeshes) {
        // Added even if all its triangles collapse, so sub-mesh positions still match the source's
        // material slots.
        SubMesh& d = out->SubMeshes.emplace_back();
        for (size_t t = 0; t + 2 < s.Indices.size(); t += 3) {
            uint32_t a = s.Indices[t], b = s.Indices[t + 1], c = s.Indices[t + 2];
            if (a >= n || b >= n || c >= n) continue;
            uint32_t q[3] = {remap[a], remap[b], remap[c]};
            if (q[0] == q[1] || q[1] == q[2] || q[0] == q[2]) continue;
            // Taken by reference: each entry changes from a slot number to an output vertex index.
            for (uint32_t& v : q) {
                if (outIndex[v] == UINT32_MAX) {
                    outIndex[v] = static_cast<uint32_t>(out->Vertices.size());
                    float k = 1.0f / static_cast<float>(count[v]);
                    out->Vertices.push_back(sum[v] * k);
                    float len = glm::length(nsum[v]);
                    out->Normals.push_back(len > 1e-8f ? nsum[v] / len : Vec3(0, 1, 0));
                    out->Uvs.push_back(uv[v]);
                    out->Occlusion.push_back(occ[v] * k);
                }
                v = outIndex[v];
            }
            d.Indices.insert(d.Indices.end(), {q[0], q[1], q[2]});
        }
    }
    out->RecalculateBounds();
    return out;
}

}  // namespace engine
