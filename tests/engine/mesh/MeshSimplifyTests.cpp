/*
 * Tests a mesh simplifier that welds the vertices in a grid cell into their mean, which leaves
 * fewer triangles. The input is a sheet with a known height formula, so results can be compared
 * with the formula and with the bounds of the source.
 */
#include <gtest/gtest.h>

#include "engine/mesh/MeshSimplify.h"

using namespace engine;

namespace {

// A wavy sheet of 2 x 48 x 48 triangles over 2 m, split into two sub-meshes.
MeshPtr WavySheet() {
    auto m = std::make_shared<Mesh>();
    // Gives 49 x 49 = 2401 vertices, 2 / 48 = 0.042 m apart.
    const int n = 48;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float fx = 2.0f * x / n, fz = 2.0f * z / n;
            m->Vertices.push_back({fx, 0.1f * std::sin(3 * fx) * std::cos(2 * fz), fz});
        }
    m->SubMeshes.resize(2);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // b is the neighbour of a in x, c the one in z and d the opposite corner. The order a,
            // c, b turns from z toward x, which makes the normals point to +Y; the check for
            // upward normals needs this.
            uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            auto& idx = m->SubMeshes[x < n / 2 ? 0 : 1].Indices;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

TEST(MeshSimplify, GridWeldKeepsTheShapeWithFarFewerTriangles) {
    auto sheet = WavySheet();
    for (float cell : {0.1f, 0.25f}) {
        SCOPED_TRACE(cell);
        auto coarse = SimplifyOnGrid(*sheet, cell);
        ASSERT_EQ(coarse->SubMeshes.size(), 2u);
        EXPECT_FALSE(coarse->SubMeshes[0].Indices.empty());
        EXPECT_FALSE(coarse->SubMeshes[1].Indices.empty());
        EXPECT_LT(coarse->TriangleCount(), sheet->TriangleCount() / 4);
        ASSERT_EQ(coarse->Normals.size(), coarse->Vertices.size());
        // Each welded vertex is the mean of a cell's vertices: within a cell of the surface.
        for (const Vec3& v : coarse->Vertices) {
            float surface = 0.1f * std::sin(3 * v.x) * std::cos(2 * v.z);
            EXPECT_NEAR(v.y, surface, cell) << v.x << "," << v.z;
            // v is a reference into the vertex array, so the address difference is its index.
            // Iterating by value would break this.
            EXPECT_GT(coarse->Normals[&v - coarse->Vertices.data()].y, 0.5f);  // still facing up
        }
        // Averaging pulls border vertices inward, so the bounds may shrink, but by no more than a
        // cell.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(coarse->LocalBounds().Min()[a], sheet->LocalBounds().Min()[a], cell);
            EXPECT_NEAR(coarse->LocalBounds().Max()[a], sheet->LocalBounds().Max()[a], cell);
        }
    }
}

TEST(MeshSimplify, FinerThanTheMeshChangesNothingButDropsBadTriangles) {
    auto sheet = WavySheet();
    sheet->SubMeshes[0].Indices.insert(sheet->SubMeshes[0].Indices.end(), {0, 1, 99999});  // out of range
    // Cells of 1 mm are far smaller than the 42 mm spacing, so no two vertices meet. The added
    // triangle alone goes, as index 99999 is past the 2401 vertices.
    auto same = SimplifyOnGrid(*sheet, 0.001f);
    EXPECT_EQ(same->TriangleCount(), sheet->TriangleCount() - 1);
    EXPECT_EQ(same->Vertices.size(), sheet->Vertices.size());
}

}  // namespace
