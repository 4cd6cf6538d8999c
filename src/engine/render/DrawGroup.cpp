/*
 * Keeps each DrawGroup listed in its type's ComponentList from construction to destruction, and
 * flattens sub-meshes of many parts into one mesh that a single indexed draw can cover.
 */
#include "engine/render/DrawGroup.h"

#include "engine/render/ComponentList.h"

namespace engine {

DrawGroup::DrawGroup() { ComponentList<DrawGroup>::Add(this); }
DrawGroup::~DrawGroup() { ComponentList<DrawGroup>::Remove(this); }

// Every entry must name a valid sub-mesh, which is not checked here, and `into` must not be one of
// the sources, because it is emptied first.
void MergeDrawGroupParts(const std::vector<std::pair<const Mesh*, uint32_t>>& parts, Mesh& into,
                         std::vector<uint32_t>& partStart) {
    partStart.clear();
    Mesh* merged = &into;
    merged->Vertices.clear();
    merged->Normals.clear();
    merged->Uvs.clear();
    merged->Occlusion.clear();
    merged->Parts.clear();
    merged->SubMeshes.assign(1, SubMesh{});
    auto& out = merged->SubMeshes[0].Indices;
    // Only the vertices a part's sub-mesh uses: the other sub-meshes' go to other batches.
    std::vector<uint32_t> remap;
    for (size_t p = 0; p < parts.size(); ++p) {
        partStart.push_back(static_cast<uint32_t>(out.size()));
        const Mesh& m = *parts[p].first;
        const auto& in = m.SubMeshes[parts[p].second].Indices;
        const size_t n = m.Vertices.size();
        // Reset for each part, since vertex 5 of one mesh is not vertex 5 of the next; UINT32_MAX
        // marks a vertex not copied yet.
        remap.assign(n, UINT32_MAX);
        for (size_t t = 0; t + 2 < in.size(); t += 3) {
            if (in[t] >= n || in[t + 1] >= n || in[t + 2] >= n) continue;
            for (size_t k = 0; k < 3; ++k) {
                uint32_t v = in[t + k];
                if (remap[v] == UINT32_MAX) {
                    remap[v] = static_cast<uint32_t>(merged->Vertices.size());
                    merged->Vertices.push_back(m.Vertices[v]);
                    merged->Normals.push_back(v < m.Normals.size() ? m.Normals[v] : Vec3(0));
                    merged->Uvs.push_back(v < m.Uvs.size() ? m.Uvs[v] : Vec2(0));
                    merged->Occlusion.push_back(v < m.Occlusion.size() ? m.Occlusion[v] : 1.0f);
                    merged->Parts.push_back(static_cast<float>(p));
                }
                out.push_back(remap[v]);
            }
        }
    }
    // Closes the last range: parts of 300 and 150 indices give 0, 300, 450, so part p runs from
    // entry p to entry p + 1.
    partStart.push_back(static_cast<uint32_t>(out.size()));
    // Its vertices are in many parts' spaces: the batch's world box is kept apart.
    merged->MarkChanged();
}

}  // namespace engine
