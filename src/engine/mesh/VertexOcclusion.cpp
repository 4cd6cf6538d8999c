#include "engine/mesh/VertexOcclusion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

namespace engine {
namespace {

struct Tri {
    Vec3 A, E1, E2;
};

// Triangles bucketed by the XZ cells their bounds cover: maps are wide and flat, so a 2-D grid
// keeps each short ray to a handful of cells. Dense over the occluders' bounds.
class TriangleGrid {
public:
    TriangleGrid(float minX, float minZ, float maxX, float maxZ, float cell) {
        // Big maps get bigger cells rather than an unbounded table.
        _cell = std::max({cell, (maxX - minX) / 2048.0f, (maxZ - minZ) / 2048.0f});
        _x0 = minX, _z0 = minZ;
        _nx = std::max(1, static_cast<int>(std::ceil((maxX - minX) / _cell)) + 1);
        _nz = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / _cell)) + 1);
        _cells.resize(static_cast<size_t>(_nx) * _nz);
    }

    void Add(const Vec3& a, const Vec3& b, const Vec3& c) {
        uint32_t id = static_cast<uint32_t>(_tris.size());
        _tris.push_back({a, b - a, c - a});
        int x0 = CellX(std::min({a.x, b.x, c.x})), x1 = CellX(std::max({a.x, b.x, c.x}));
        int z0 = CellZ(std::min({a.z, b.z, c.z})), z1 = CellZ(std::max({a.z, b.z, c.z}));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) _cells[static_cast<size_t>(z) * _nx + x].push_back(id);
    }

    size_t TriangleCount() const { return _tris.size(); }

    // Per-thread marks of the triangles one ray has tested (a triangle spans several cells).
    struct Scratch {
        std::vector<uint32_t> Stamp;
        uint32_t Query = 0;
    };

    // Distance to the nearest hit in (0, maxT], or a negative number for none.
    float Cast(const Vec3& origin, const Vec3& dir, float maxT, Scratch& scratch) const {
        uint32_t query = ++scratch.Query;
        auto& stamp = scratch.Stamp;
        float best = -1;
        Vec3 end = origin + dir * maxT;
        int x0 = CellX(std::min(origin.x, end.x)), x1 = CellX(std::max(origin.x, end.x));
        int z0 = CellZ(std::min(origin.z, end.z)), z1 = CellZ(std::max(origin.z, end.z));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                for (uint32_t id : _cells[static_cast<size_t>(z) * _nx + x]) {
                    if (stamp[id] == query) continue;
                    stamp[id] = query;
                    float t = Hit(_tris[id], origin, dir);
                    if (t > 0 && t <= maxT && (best < 0 || t < best)) best = t;
                }
        return best;
    }

private:
    int CellX(float v) const { return std::clamp(static_cast<int>(std::floor((v - _x0) / _cell)), 0, _nx - 1); }
    int CellZ(float v) const { return std::clamp(static_cast<int>(std::floor((v - _z0) / _cell)), 0, _nz - 1); }

    // Möller-Trumbore, both faces.
    static float Hit(const Tri& t, const Vec3& o, const Vec3& d) {
        Vec3 p = glm::cross(d, t.E2);
        float det = glm::dot(t.E1, p);
        if (std::fabs(det) < 1e-9f) return -1;
        float inv = 1.0f / det;
        Vec3 s = o - t.A;
        float u = glm::dot(s, p) * inv;
        if (u < 0 || u > 1) return -1;
        Vec3 q = glm::cross(s, t.E1);
        float v = glm::dot(d, q) * inv;
        if (v < 0 || u + v > 1) return -1;
        return glm::dot(t.E2, q) * inv;
    }

    float _cell = 1, _x0 = 0, _z0 = 0;
    int _nx = 1, _nz = 1;
    std::vector<Tri> _tris;
    std::vector<std::vector<uint32_t>> _cells;
};

// Cosine-weighted directions about +Z on a golden-angle spiral: the same set for every vertex.
std::vector<Vec3> HemisphereDirections(int n) {
    std::vector<Vec3> dirs;
    for (int i = 0; i < n; ++i) {
        float r = std::sqrt((i + 0.5f) / n);
        float phi = i * 2.3999632f;
        dirs.emplace_back(r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(0.0f, 1 - r * r)));
    }
    return dirs;
}

}  // namespace

void BakeVertexOcclusion(const std::vector<Mesh*>& targets, const std::vector<const Mesh*>& occluders,
                         const VertexOcclusionSettings& settings) {
    const float dist = std::max(settings.Distance, 0.01f);
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (const Mesh* m : occluders)
        if (m)
            for (const Vec3& v : m->Vertices)
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
    if (minX > maxX) minX = maxX = minZ = maxZ = 0;
    // Small cells: rays are short, and busy corners should not put hundreds of triangles in one cell.
    TriangleGrid grid(minX, minZ, maxX, maxZ, std::clamp(dist * 0.4f, 0.5f, 2.0f));
    for (const Mesh* m : occluders) {
        if (!m) continue;
        const size_t n = m->Vertices.size();
        for (const SubMesh& s : m->SubMeshes)
            for (size_t i = 0; i + 2 < s.Indices.size(); i += 3) {
                uint32_t a = s.Indices[i], b = s.Indices[i + 1], c = s.Indices[i + 2];
                if (a < n && b < n && c < n) grid.Add(m->Vertices[a], m->Vertices[b], m->Vertices[c]);
            }
    }
    const std::vector<Vec3> dirs = HemisphereDirections(std::max(settings.Rays, 1));
    const float floorValue = std::clamp(settings.Floor, 0.0f, 1.0f);

    // Every vertex is independent: share them out over a few threads (the grid is read-only).
    std::vector<std::pair<Mesh*, size_t>> work;  // mesh, first vertex of a chunk
    constexpr size_t Chunk = 2048;
    for (Mesh* m : targets) {
        if (!m) continue;
        m->Occlusion.assign(m->Vertices.size(), 1.0f);
        for (size_t v = 0; v < m->Vertices.size(); v += Chunk) work.emplace_back(m, v);
    }
    auto bakeChunk = [&](const std::pair<Mesh*, size_t>& job, TriangleGrid::Scratch& scratch) {
        Mesh* m = job.first;
        const size_t end = std::min(m->Vertices.size(), job.second + Chunk);
        for (size_t v = job.second; v < end; ++v) {
            if (v >= m->Normals.size()) break;
            Vec3 n = m->Normals[v];
            float len = glm::length(n);
            if (len < 1e-6f) continue;
            n /= len;
            Vec3 t = std::fabs(n.y) < 0.99f ? glm::normalize(glm::cross(n, Vec3(0, 1, 0)))
                                            : glm::normalize(glm::cross(n, Vec3(1, 0, 0)));
            Vec3 b = glm::cross(n, t);
            // Start a little off the surface so the vertex's own triangles do not count.
            Vec3 origin = m->Vertices[v] + n * 0.02f;
            float blocked = 0;
            for (const Vec3& d : dirs) {
                Vec3 w = t * d.x + b * d.y + n * d.z;
                float hit = grid.Cast(origin, w, dist, scratch);
                if (hit >= 0) blocked += 1.0f - 0.5f * (hit / dist);
            }
            float open = 1.0f - blocked / static_cast<float>(dirs.size());
            m->Occlusion[v] = floorValue + (1.0f - floorValue) * open;
        }
    };
    std::atomic<size_t> next{0};
    auto worker = [&] {
        TriangleGrid::Scratch scratch;
        scratch.Stamp.assign(grid.TriangleCount(), 0);
        for (size_t i = next++; i < work.size(); i = next++) bakeChunk(work[i], scratch);
    };
    const size_t threads = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 8, work.size()});
    std::vector<std::thread> pool;
    for (size_t i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    for (auto& th : pool) th.join();
    for (Mesh* m : targets)
        if (m) m->MarkChanged();
}

}  // namespace engine
