/*
 * Derives bounds, normals, centroid and index totals from a mesh's vertex and sub-mesh arrays. The
 * bounds and normals are stored snapshots: editing Vertices leaves them stale until they are
 * recalculated. Neither recalculation bumps the version, so the caller still has to call
 * MarkChanged afterwards.
 */
#include "engine/mesh/Mesh.h"

namespace engine {

void Mesh::RecalculateBounds() {
    if (Vertices.empty()) {
        _bounds = {};
        return;
    }
    Vec3 mn = Vertices[0], mx = Vertices[0];
    for (const auto& v : Vertices) {
        mn = glm::min(mn, v);
        mx = glm::max(mx, v);
    }
    _bounds = Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    Normals.assign(Vertices.size(), Vec3(0));
    for (const auto& sm : SubMeshes) {
        for (size_t i = 0; i + 2 < sm.Indices.size(); i += 3) {
            uint32_t a = sm.Indices[i], b = sm.Indices[i + 1], c = sm.Indices[i + 2];
            if (a >= Vertices.size() || b >= Vertices.size() || c >= Vertices.size()) continue;
            // The cross product's length is twice the area: larger faces weigh more.
            Vec3 n = glm::cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
            Normals[a] += n;
            Normals[b] += n;
            Normals[c] += n;
        }
    }
    for (auto& n : Normals) {
        float len = glm::length(n);
        // A vertex that no valid triangle touches, or whose faces cancel out, has no direction to
        // normalise; it gets straight up instead of a division by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
}

size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& sm : SubMeshes) n += sm.Indices.size() / 3;
    return n;
}

std::vector<uint32_t> Mesh::AllIndices() const {
    std::vector<uint32_t> out;
    for (const auto& sm : SubMeshes) out.insert(out.end(), sm.Indices.begin(), sm.Indices.end());
    return out;
}

Vec3 Mesh::Centroid() const {
    if (Vertices.empty()) return Vec3(0);
    Vec3 sum(0);
    for (const auto& v : Vertices) sum += v;
    return sum / static_cast<float>(Vertices.size());
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>(*this);
    // The member-wise copy brings the source's version along, so the clone restarts at 1 like a
    // newly built mesh.
    m->_version = 1;
    return m;
}

}  // namespace engine
