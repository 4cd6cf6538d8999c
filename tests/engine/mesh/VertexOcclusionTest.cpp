#include <gtest/gtest.h>

#include "engine/mesh/VertexOcclusion.h"

using namespace engine;

namespace {

// A square from the corner `origin` along u and v, facing `normal`.
void Quad(Mesh& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 normal) {
    uint32_t base = static_cast<uint32_t>(m.Vertices.size());
    for (Vec3 p : {origin, origin + u, origin + u + v, origin + v}) {
        m.Vertices.push_back(p);
        m.Normals.push_back(normal);
    }
    if (m.SubMeshes.empty()) m.SubMeshes.emplace_back();
    m.SubMeshes[0].Indices.insert(m.SubMeshes[0].Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

TEST(VertexOcclusion, CornersDarkenOpenGroundStaysLit) {
    Mesh floor, wall, probes;
    Quad(floor, {-10, 0, -10}, {20, 0, 0}, {0, 0, 20}, {0, 1, 0});
    Quad(wall, {-10, 0, 0}, {20, 0, 0}, {0, 3, 0}, {0, 0, -1});  // faces -Z, stands on z = 0
    // Probe vertices on the floor at growing distance from the wall, and one in a low gap.
    probes.Vertices = {{0, 0, -0.05f}, {0, 0, -1.0f}, {0, 0, -8.0f}};
    probes.Normals.assign(3, Vec3(0, 1, 0));
    Mesh roof;
    Quad(roof, {-10, 0.4f, -10}, {20, 0, 0}, {0, 0, 9}, {0, -1, 0});  // covers z -10..-1 at 0.4 m
    Mesh gap;
    gap.Vertices = {{0, 0, -5}};
    gap.Normals = {{0, 1, 0}};

    BakeVertexOcclusion({&probes}, {&floor, &wall});
    ASSERT_EQ(probes.Occlusion.size(), 3u);
    EXPECT_LT(probes.Occlusion[0], probes.Occlusion[1]);
    EXPECT_LT(probes.Occlusion[1], probes.Occlusion[2]);
    EXPECT_FLOAT_EQ(probes.Occlusion[2], 1.0f) << "open floor far from the wall";

    BakeVertexOcclusion({&gap}, {&floor, &roof});
    ASSERT_EQ(gap.Occlusion.size(), 1u);
    EXPECT_LT(gap.Occlusion[0], 0.5f) << "under a low roof";
    EXPECT_GE(gap.Occlusion[0], VertexOcclusionSettings{}.Floor);

    BakeVertexOcclusion({&probes}, {});
    for (float o : probes.Occlusion) EXPECT_FLOAT_EQ(o, 1.0f);
}

}  // namespace
