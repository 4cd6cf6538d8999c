/*
 * Builds the car, wheel, ground and prop meshes by key and checks their geometry. A general pass
 * proves that indices, normals and texture coordinates fit together for every key. The later tests
 * compare bounds, enclosed volume and edge lengths with the car proportions or with sizes worked
 * out by hand. The cars face +Z with their right side at +X, and the position checks rely on that.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "content/meshes/ContentMeshes.h"
#include "content/meshes/CarShape.h"
#include "engine/types/ProceduralAssets.h"

namespace {

using engine::Mesh;
using engine::MeshPtr;
using engine::Vec3;

MeshPtr Make(const std::string& key) {
    // Registering on each call lets every test run alone and in any order, so RegisterMeshes()
    // must put up with being repeated.
    content::RegisterMeshes();
    return engine::ProceduralMeshes::Make(key);
}

// Signed volume by the divergence theorem: positive when a closed mesh's faces wind outward.
double Volume(const Mesh& m) {
    // Each triangle adds the signed volume of the tetrahedron it forms with the origin. Corners
    // (1,0,0), (0,1,0), (0,0,1) give +1/6, and swapping two of them gives -1/6. The sum means
    // something only for a closed mesh, where the parts outside the shape cancel.
    double v = 0;
    for (const auto& s : m.SubMeshes)
        for (size_t i = 0; i + 2 < s.Indices.size(); i += 3) {
            Vec3 a = m.Vertices[s.Indices[i]], b = m.Vertices[s.Indices[i + 1]], c = m.Vertices[s.Indices[i + 2]];
            v += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
    return v;
}

TEST(ContentMeshes, EveryKeyBuildsAWellFormedMesh) {
    for (const std::string& key : content::MeshKeys()) {
        SCOPED_TRACE(key);
        MeshPtr m = Make(key);
        ASSERT_TRUE(m);
        ASSERT_FALSE(m->Vertices.empty());
        EXPECT_EQ(m->Normals.size(), m->Vertices.size());
        EXPECT_EQ(m->Uvs.size(), m->Vertices.size());
        ASSERT_FALSE(m->SubMeshes.empty());
        for (const auto& s : m->SubMeshes) {
            EXPECT_FALSE(s.Indices.empty());
            EXPECT_EQ(s.Indices.size() % 3, 0u);
            // A bad index ends the test here, before any check reads a vertex through it.
            for (uint32_t i : s.Indices) ASSERT_LT(i, m->Vertices.size());
        }
        for (const Vec3& n : m->Normals) {
            ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);
        }
        EXPECT_GT(m->LocalBounds().Size().x, 0);
    }
}

// Each car: length and width from its proportions, roof height, a volume that says the faces wind
// outward, and vertices about 5 cm apart where crashes land.
TEST(ContentMeshes, CarBodiesAreClosedOutwardAndFineEnoughToDent) {
    // Length and Roof are in metres and the volumes in cubic metres. A minimum above zero also
    // catches a body that is wound inside out.
    struct Case {
        const char* Name;
        float Length, Roof;
        double MinVolume, MaxVolume;
    };
    const Case cases[] = {
        {"Hatchback", 4.0f, 1.48f, 3.5, 8.0}, {"Saloon", 4.7f, 1.43f, 4.5, 10.0}, {"Pickup", 5.0f, 1.86f, 6.0, 14.0},
        {"Coupe", 4.4f, 1.24f, 3.5, 8.0},     {"Van", 4.9f, 1.98f, 8.0, 16.0},    {"OffRoader", 4.5f, 1.86f, 6.0, 13.0},
    };
    // A new car model fails here until it gets a row in the table.
    ASSERT_EQ(content::CarModels().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const content::CarProportions* model = content::FindCarModel(c.Name);
        ASSERT_TRUE(model);
        MeshPtr body = Make(std::string("meshes/") + c.Name + "/Body");
        ASSERT_TRUE(body);
        EXPECT_GE(body->Vertices.size(), 3000u);
        EXPECT_LE(body->Vertices.size(), 45000u);  // the dent pass walks them all
        ASSERT_EQ(body->SubMeshes.size(), 2u);  // paint, trim
        Vec3 size = body->LocalBounds().Size();
        EXPECT_NEAR(size.z, c.Length, 0.05f);
        // Half is half the width, and the body may stand about 3 cm wider in all. With Half at
        // 0.85 the expected width is 1.73, give or take 0.05.
        EXPECT_NEAR(size.x, 2 * model->Half + 0.03f, 0.05f);
        EXPECT_NEAR(body->LocalBounds().Max().y, c.Roof, 0.05f);
        double volume = Volume(*body);
        EXPECT_GT(volume, c.MinVolume);
        EXPECT_LT(volume, c.MaxVolume);

        // The two shorter edges of each triangle (the third is the quad's diagonal).
        float longest = 0;
        Vec3 where(0);
        for (const auto& s : body->SubMeshes)
            for (size_t i = 0; i + 2 < s.Indices.size(); i += 3) {
                Vec3 p[3] = {body->Vertices[s.Indices[i]], body->Vertices[s.Indices[i + 1]], body->Vertices[s.Indices[i + 2]]};
                float e[3] = {glm::length(p[0] - p[1]), glm::length(p[1] - p[2]), glm::length(p[2] - p[0])};
                Vec3 mid = (p[0] + p[1] + p[2]) / 3.0f;
                // Counts triangles whose middle is ahead of z = 0.5 or more than 0.7 m to either
                // side, and no lower than 0.3 m. The middle of the roof, the tail's centre and the
                // underside may be coarser.
                if (!(mid.z > 0.5f || std::fabs(mid.x) > 0.7f) || mid.y < 0.3f) continue;
                std::sort(e, e + 3);
                // After sorting, e[1] is the longer of the two short edges. A 5 cm square split in
                // two has edges of 0.05, 0.05 and 0.071, so 0.05 is what counts against the limit.
                if (e[1] > longest) longest = e[1], where = mid;
            }
        EXPECT_LE(longest, 0.055f) << "at " << where.x << " " << where.y << " " << where.z;
    }
}

TEST(ContentMeshes, PartsSitOnTheBodyAndFaceOut) {
    for (const content::CarProportions& model : content::CarModels()) {
        SCOPED_TRACE(model.Name);
        const std::string k = "meshes/" + model.Name + "/";
        MeshPtr body = Make(k + "Body");
        engine::Bounds around = body->LocalBounds();
        // Extents are half sizes, so this lets a part stand 5 cm proud of the body on each side.
        around.Extents += Vec3(0.05f);
        const content::CarShape shape(model);
        for (const auto& part : shape.Parts()) {
            SCOPED_TRACE(part.Key);
            MeshPtr m = Make(part.Key);
            ASSERT_TRUE(m);
            // A panel has a second submesh besides its outer face; the other kinds have the outer
            // face alone.
            EXPECT_EQ(m->SubMeshes.size(), part.Type == content::CarShape::Part::Kind::Panel ? 2u : 1u);
            for (const Vec3& v : m->Vertices) ASSERT_TRUE(around.Contains(v)) << v.x << " " << v.y << " " << v.z;
            // The outer face's normals point away from the car's middle.
            Vec3 centre(0, 0.8f, 0), mean(0);
            // The sum stays unscaled, because only the sign of the dot product below is used.
            for (uint32_t i : m->SubMeshes[0].Indices) mean += m->Normals[i];
            EXPECT_GT(glm::dot(mean, m->Centroid() - centre), 0);
        }
        // Hood, doors and bumpers are big panels; lamps are small and sit at the ends.
        EXPECT_GT(Make(k + "Hood")->LocalBounds().Size().x, 1.3f);
        EXPECT_LT(Make(k + "HeadlightR")->LocalBounds().Size().x, 0.5f);
        EXPECT_GT(Make(k + "HeadlightR")->LocalBounds().Center.x, 0.3f);  // right is +X
        EXPECT_LT(Make(k + "DoorFL")->LocalBounds().Center.x, -0.8f);
        EXPECT_GT(Make(k + "FrontBumper")->LocalBounds().Center.z, model.ZFront - 0.1f);
        // The rear is at -Z, so a smaller z means the lamp's middle lies behind ZRear.
        EXPECT_LT(Make(k + "TailLampL")->LocalBounds().Center.z, model.ZRear);
        EXPECT_GT(Make(k + "Windscreen")->LocalBounds().Center.y, model.BeltAtZero);
    }
}

TEST(ContentMeshes, WheelGroundAndPropsHaveTheirSizes) {
    MeshPtr tyre = Make("meshes/Wheel/Tyre");
    // Extents are half sizes: 0.31 is the tyre's radius and 0.11 half its width.
    EXPECT_NEAR(tyre->LocalBounds().Extents.y, 0.31f, 0.005f);
    EXPECT_NEAR(tyre->LocalBounds().Extents.x, 0.11f, 0.01f);
    EXPECT_GT(Volume(*tyre), 0.02);  // closed ring of rubber, wound outward

    MeshPtr ground = Make("meshes/Ground");
    ASSERT_EQ(ground->SubMeshes.size(), 2u);  // asphalt, sand
    EXPECT_GT(ground->TriangleCount(), 8000u);
    EXPECT_LT(ground->TriangleCount(), 12000u);
    EXPECT_NEAR(ground->LocalBounds().Size().x, 200, 0.01f);
    EXPECT_NEAR(ground->LocalBounds().Size().z, 200, 0.01f);
    // The single-surface meshes must split the ground between them, so their triangles add up to
    // the whole.
    EXPECT_EQ(Make("meshes/Ground/Asphalt")->TriangleCount() + Make("meshes/Ground/Sand")->TriangleCount(),
              ground->TriangleCount());

    MeshPtr slope = Make("meshes/Props/Slope15");
    Vec3 s = slope->LocalBounds().Size();
    // The angle is rise over run: a slope 10 m long must rise about 2.68 m.
    EXPECT_NEAR(std::atan2(s.y, s.z) * 180 / 3.14159265f, 15, 0.1f);
    EXPECT_GT(Volume(*slope), 0);
    for (const char* key : {"meshes/Props/Ramp1m", "meshes/Props/Ramp2m", "meshes/Props/Ramp3m"}) EXPECT_GT(Volume(*Make(key)), 0) << key;
    EXPECT_NEAR(Make("meshes/Props/Ramp2m")->LocalBounds().Max().y, 2, 1e-4f);
    MeshPtr wall = Make("meshes/Props/CrashWall");
    EXPECT_NEAR(Volume(*wall), 20 * 4 * 2, 1e-2);
    // The volume of a cylinder is pi r² h, here about 0.254. The tolerance leaves room for flat
    // sides: a 12-sided barrel holds about 0.243.
    EXPECT_NEAR(Volume(*Make("meshes/Props/Barrel")), 3.14159 * 0.3 * 0.3 * 0.9, 0.03);
}

}  // namespace
