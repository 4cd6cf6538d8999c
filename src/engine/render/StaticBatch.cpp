/*
 * Merges static renderers into world-space batches, one per material, shadow flags, layer and
 * ground cell, and rebuilds them only when the input changes. Update compares a sorted key of the
 * renderers with the last one; on a difference it transforms the triangles into temporary cell
 * meshes, measures and optionally bakes them, then hands them to ShareDrawBuffers. That step joins
 * cells of one material into a common draw buffer, where each batch keeps its own submesh and
 * vertex range.
 */
#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"
#include "engine/mesh/MeshHolder.h"
#include "engine/mesh/VertexOcclusion.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneNode.h"

namespace engine {
namespace {

// FNV-style hash over the bits of the 16 floats, so Update can notice a move by comparing one
// number. There is no tolerance: even 0 becoming -0 counts as a move.
uint64_t HashMatrix(const Mat4& m) {
    uint64_t h = 1469598103934665603ull;
    const float* f = &m[0][0];
    for (int i = 0; i < 16; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f[i], sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

}  // namespace

float SteepestSlope(const Mesh& mesh) {
    float flattest = 1;  // least upward component of a triangle's normal
    const auto& v = mesh.Vertices;
    for (const SubMesh& s : mesh.SubMeshes)
        for (size_t t = 0; t + 2 < s.Indices.size(); t += 3) {
            uint32_t a = s.Indices[t], b = s.Indices[t + 1], c = s.Indices[t + 2];
            if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
            // Outward as the mesh's own normals have it.
            Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
            float len = glm::length(n);
            if (len > 1e-12f) flattest = std::min(flattest, n.y / len);
        }
    return std::acos(std::clamp(flattest, -1.0f, 1.0f));
}

// A batch is drawn with one material and no values of a single renderer, so property overrides
// rule a renderer out. Update relies on the material checks: it takes size() - 1 of the list and
// reads materials without a null test.
bool StaticBatcher::CanBatch(const MeshRenderer& r) {
    if (!r.Static || !r.PropertyBlock().empty() || r.SharedMaterials().empty()) return false;
    for (const MaterialPtr& m : r.SharedMaterials())
        if (!m) return false;
    return true;
}

// Run this after the bounds, slopes and occlusion are done, as it takes the cells apart. Batches
// alike in material, shadow flags and layer share one mesh with a submesh per cell, so each cell
// can still be drawn by itself.
void StaticBatcher::ShareDrawBuffers(std::vector<MeshPtr>& cells) {
    // cells[i] is _batches[i]'s geometry; each is moved into its draw buffer and let go, so no
    // cell's vertices outlive the build beside the buffer that holds them.
    using ShareKey = std::tuple<const Material*, bool, bool, int>;
    std::map<ShareKey, std::vector<size_t>> shares;
    for (size_t i = 0; i < _batches.size(); ++i) {
        const StaticBatch& b = _batches[i];
        shares[{b.Mat.get(), b.CastShadows, b.ReceiveShadows, b.Layer}].push_back(i);
    }
    auto fit = [](Mesh& m) {
        // Built by appending: give back what the growth left spare.
        m.Vertices.shrink_to_fit();
        m.Normals.shrink_to_fit();
        m.Uvs.shrink_to_fit();
        m.Occlusion.shrink_to_fit();
        for (SubMesh& s : m.SubMeshes) s.Indices.shrink_to_fit();
    };
    for (auto& [key, list] : shares) {
        // A lone cell becomes the draw buffer itself, without a copy. Only this path trims,
        // because the shared mesh below reserves its exact sizes first.
        if (list.size() == 1) {
            StaticBatch& b = _batches[list[0]];
            fit(*cells[list[0]]);
            b.DrawGeometry = std::move(cells[list[0]]);
            b.DrawSubMesh = 0;
            b.FirstVertex = 0;
            b.VertexCount = b.DrawGeometry->Vertices.size();
            continue;
        }
        // Row by row, so cells side by side in view tend to sit side by side in the buffer.
        std::sort(list.begin(), list.end(), [&](size_t a, size_t b) {
            return std::tie(_batches[a].CellX, _batches[a].CellZ) < std::tie(_batches[b].CellX, _batches[b].CellZ);
        });
        auto shared = std::make_shared<Mesh>();
        shared->Name = cells[list[0]]->Name;
        size_t vertices = 0;
        for (size_t i : list) vertices += cells[i]->Vertices.size();
        shared->Vertices.reserve(vertices);
        shared->Normals.reserve(vertices);
        shared->Uvs.reserve(vertices);
        shared->Occlusion.reserve(vertices);
        shared->SubMeshes.reserve(list.size());
        for (size_t i : list) {
            StaticBatch& b = _batches[i];
            const Mesh& g = *cells[i];
            // Indices shift by the vertices already there: after a first cell of 100 vertices,
            // index 5 of the second becomes 105.
            const uint32_t base = static_cast<uint32_t>(shared->Vertices.size());
            shared->Vertices.insert(shared->Vertices.end(), g.Vertices.begin(), g.Vertices.end());
            shared->Normals.insert(shared->Normals.end(), g.Normals.begin(), g.Normals.end());
            shared->Uvs.insert(shared->Uvs.end(), g.Uvs.begin(), g.Uvs.end());
            shared->Occlusion.insert(shared->Occlusion.end(), g.Occlusion.begin(), g.Occlusion.end());
            auto& out = shared->SubMeshes.emplace_back().Indices;
            out.reserve(g.SubMeshes[0].Indices.size());
            for (uint32_t v : g.SubMeshes[0].Indices) out.push_back(base + v);
            b.DrawSubMesh = shared->SubMeshes.size() - 1;
            b.FirstVertex = base;
            b.VertexCount = g.Vertices.size();
            cells[i].reset();
        }
        shared->RecalculateBounds();
        for (size_t i : list) _batches[i].DrawGeometry = shared;
    }
}

// Counts capacity, not size, and a shared draw buffer once however many batches point to it.
size_t StaticBatcher::CpuBytes() const {
    std::vector<const Mesh*> seen;
    size_t bytes = 0;
    auto add = [&](const MeshPtr& m) {
        if (!m || std::find(seen.begin(), seen.end(), m.get()) != seen.end()) return;
        seen.push_back(m.get());
        bytes += m->Vertices.capacity() * sizeof(Vec3) + m->Normals.capacity() * sizeof(Vec3) +
                 m->Uvs.capacity() * sizeof(Vec2) + m->Occlusion.capacity() * sizeof(float) +
                 m->Parts.capacity() * sizeof(float) + m->SubMeshes.capacity() * sizeof(SubMesh);
        for (const SubMesh& s : m->SubMeshes) bytes += s.Indices.capacity() * sizeof(uint32_t);
    };
    for (const StaticBatch& b : _batches) add(b.DrawGeometry);
    return bytes;
}

// Emptying the key makes the next Update that gets renderers rebuild. Move counts start again too,
// but a renderer that Update took out keeps Static false.
void StaticBatcher::Clear() {
    _key.clear();
    _moves.clear();
    _batches.clear();
}

bool StaticBatcher::Update(const std::vector<MeshRenderer*>& input) {
    // A "static" renderer that keeps moving (a spinning pickup, a platform) would rebuild and
    // re-bake the whole map every frame: after its second move it leaves the merged geometry for
    // good and is drawn on its own. One move (placing it) just rebuilds.
    std::vector<MeshRenderer*> statics;
    statics.reserve(input.size());
    std::vector<Entry> key;
    key.reserve(input.size());
    for (MeshRenderer* r : input) {
        const MeshPtr* mp = r->CurrentMesh();
        const Mesh* m = mp ? mp->get() : nullptr;
        // What decides on a rebuild: renderer id, mesh address, mesh version and placement hash. A
        // renderer without a mesh gets an entry too, so gaining one later changes the key.
        Entry e{r->InstanceId(), m, m ? m->Version() : 0, HashMatrix(r->Node()->LocalToWorld())};
        auto old = std::lower_bound(_key.begin(), _key.end(), e,
                                    [](const Entry& a, const Entry& b) { return a.Renderer < b.Renderer; });
        // The increment must stay last in the condition, so it runs only for a known renderer
        // whose placement changed. Counts outlast rebuilds: two moves far apart weigh as much as
        // two in a row. A renderer taken out gets no entry, which alters the key and forces the
        // rebuild without it.
        if (old != _key.end() && old->Renderer == e.Renderer && old->Placement != e.Placement &&
            ++_moves[e.Renderer] >= 2) {
            r->Static = false;
            Log::Info("Static geometry: " + r->Node()->Path() + " moves; drawn on its own");
            continue;
        }
        statics.push_back(r);
        key.push_back(e);
    }
    std::sort(key.begin(), key.end(), [](const Entry& a, const Entry& b) { return a.Renderer < b.Renderer; });
    if (key == _key) return false;
    _key = std::move(key);
    _batches.clear();

    // Group key: material, shadow flags, layer, ground cell.
    using GroupKey = std::tuple<const Material*, bool, bool, int, int, int>;
    // Maps a group to its index in both _batches and cells, which must grow together.
    std::map<GroupKey, size_t> groups;
    std::vector<MeshPtr> cells;  // each batch's geometry until it goes into its draw buffer
    std::vector<MeshRenderer*> ordered(statics);
    // A stable order (creation) gives the same batches, vertex order and bake every time.
    std::sort(ordered.begin(), ordered.end(),
              [](MeshRenderer* a, MeshRenderer* b) { return a->InstanceId() < b->InstanceId(); });
    std::vector<uint32_t> remap;
    for (MeshRenderer* r : ordered) {
        const MeshPtr* mp = r->CurrentMesh();
        if (!mp || !*mp) continue;
        const Mesh& src = **mp;
        Mat4 model = r->Node()->LocalToWorld();
        // The inverse transpose keeps normals at right angles to their surface under uneven scale;
        // the plain matrix would tilt them.
        glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
        bool mirrored = glm::determinant(glm::mat3(model)) < 0;
        // The whole renderer goes to the cell of its bounds' centre, so a batch can reach past its
        // cell's edge. If CellSize were 10, a centre at x = 7 would give floor(1.2) = 1, and x =
        // -4 floor(0.1) = 0.
        Bounds wb = TransformBounds(src.LocalBounds(), model);
        // Cells centred on the origin, where maps centre their playfield.
        int cx = static_cast<int>(std::floor(wb.Center.x / CellSize + 0.5f));
        int cz = static_cast<int>(std::floor(wb.Center.z / CellSize + 0.5f));
        const auto& mats = r->SharedMaterials();
        bool counted = false;
        for (size_t s = 0; s < src.SubMeshes.size(); ++s) {
            const auto& idx = src.SubMeshes[s].Indices;
            if (idx.empty()) continue;
            // Submeshes beyond the material list take the last one: with two materials, submesh 3
            // uses mats[1].
            const MaterialPtr& mat = mats[std::min(s, mats.size() - 1)];
            GroupKey gk{mat.get(), r->CastShadows, r->ReceiveShadows, r->Node()->Layer, cx, cz};
            auto [it, fresh] = groups.try_emplace(gk, _batches.size());
            if (fresh) {
                StaticBatch b;
                auto& cell = cells.emplace_back(std::make_shared<Mesh>());
                cell->Name = "Static batch " + mat->Name;
                cell->SubMeshes.emplace_back();
                b.Mat = mat;
                b.CastShadows = r->CastShadows && !mat->IsTransparent();
                b.ReceiveShadows = r->ReceiveShadows;
                b.Layer = r->Node()->Layer;
                b.CellX = cx;
                b.CellZ = cz;
                _batches.push_back(std::move(b));
            }
            StaticBatch& batch = _batches[it->second];
            // A renderer counts once, in the batch of its first non-empty submesh, even when its
            // submeshes spread over several batches.
            if (!counted) ++batch.Renderers;
            counted = true;
            Mesh& dst = *cells[it->second];
            // Source vertex to batch vertex, UINT32_MAX where not copied yet. It starts fresh for
            // each submesh, because the next one may go to another batch.
            remap.assign(src.Vertices.size(), UINT32_MAX);
            auto& out = dst.SubMeshes[0].Indices;
            for (size_t t = 0; t + 2 < idx.size(); t += 3) {
                uint32_t tri[3];
                bool ok = true;
                for (int k = 0; k < 3 && ok; ++k) {
                    uint32_t i = idx[t + k];
                    // One bad index drops the whole triangle; writing only part of it would shift
                    // every triangle after it.
                    if (i >= src.Vertices.size()) {
                        ok = false;
                        break;
                    }
                    if (remap[i] == UINT32_MAX) {
                        remap[i] = static_cast<uint32_t>(dst.Vertices.size());
                        dst.Vertices.push_back(Vec3(model * Vec4(src.Vertices[i], 1)));
                        // Missing attributes get defaults so the four arrays stay equally long;
                        // the single base offset in ShareDrawBuffers depends on that.
                        Vec3 n = i < src.Normals.size() ? normalMatrix * src.Normals[i] : Vec3(0, 1, 0);
                        float len = glm::length(n);
                        dst.Normals.push_back(len > 1e-8f ? n / len : Vec3(0, 1, 0));
                        dst.Uvs.push_back(i < src.Uvs.size() ? src.Uvs[i] : Vec2(0));
                        dst.Occlusion.push_back(i < src.Occlusion.size() ? src.Occlusion[i] : 1.0f);
                    }
                    tri[k] = remap[i];
                }
                if (!ok) continue;
                // A mirrored placement flips the winding; keep the faces pointing out.
                if (mirrored) std::swap(tri[1], tri[2]);
                out.insert(out.end(), {tri[0], tri[1], tri[2]});
            }
        }
    }
    std::vector<Mesh*> targets;
    std::vector<const Mesh*> occluders;
    for (size_t i = 0; i < _batches.size(); ++i) {
        StaticBatch& b = _batches[i];
        Mesh& cell = *cells[i];
        cell.RecalculateBounds();
        b.WorldBounds = cell.LocalBounds();
        b.SteepestSlope = SteepestSlope(cell);
        targets.push_back(&cell);
        // What casts no shadow does not occlude either: decals and roads lie a hair above the
        // ground (they would darken all under them), horizon hills are far and huge.
        if (b.CastShadows) occluders.push_back(&cell);
    }
    auto t0 = std::chrono::steady_clock::now();
    // Must come before ShareDrawBuffers, which copies the baked values along and frees merged
    // cells, leaving the raw pointers in targets and occluders dangling.
    if (BakeOcclusion) BakeVertexOcclusion(targets, occluders);
    ShareDrawBuffers(cells);
    size_t vertices = 0;
    for (const StaticBatch& b : _batches) vertices += b.VertexCount;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Log::Info("Static geometry: " + std::to_string(_batches.size()) + " batches from " + std::to_string(statics.size()) +
              " renderers, " + std::to_string(vertices) + " vertices, occlusion baked in " +
              std::to_string(static_cast<int>(ms)) + " ms, " + std::to_string(CpuBytes() / 1024) + " KiB held");
    return true;
}

}  // namespace engine
