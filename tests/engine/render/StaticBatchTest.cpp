/*
 * Exercises the merging of static renderers into shared world-space meshes, and the quality
 * presets of the same render module. The fixture runs a RenderModule without a device, with
 * BatchHeadless set so that batches are built all the same. The batching tests place cubes or
 * sheets, tick the engine so the module gathers them, and then read the result through Batches().
 * What a test sees there is the state after its latest Tick.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/StaticBatch.h"
#include "RenderTestScene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class StaticBatching : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        render = std::make_unique<RenderModule>(nullptr);
        render->BatchHeadless = true;
        engine->AddModule(render.get(), 100);
        auto* cam = SceneNode::Create("Camera");
        cam->AddComponent<Camera>()->FarClip = 500;
        red = std::make_shared<Material>("Red");
        blue = std::make_shared<Material>("Blue");
    }
    void TearDown() override {
        // The engine was given a bare pointer while the fixture keeps ownership. The module is
        // therefore taken out while the engine still runs, and destroyed after the base has torn
        // the engine down.
        engine->RemoveModule(render.get());
        EngineFixture::TearDown();
        render.reset();
    }
    MeshRenderer* Cube(const Vec3& p, const MaterialPtr& m, bool isStatic = true) {
        auto* n = SceneNode::Create("Cube");
        n->SetPosition(p);
        auto* r = rendertest::AddRenderer(n, rendertest::Cube(1), m);
        r->Static = isStatic;
        return r;
    }
    const std::vector<StaticBatch>& Batches() const { return render->StaticBatches().Batches(); }

    std::unique_ptr<RenderModule> render;
    MaterialPtr red, blue;
};

TEST_F(StaticBatching, StaticRenderersMergeByMaterialAndKeepTheirVisibility) {
    auto* a = Cube({0, 0, 10}, red);
    Cube({3, 0, 10}, red);
    Cube({-3, 0, 10}, blue);
    auto* moving = Cube({0, 3, 10}, red, false);
    auto* tinted = Cube({0, -3, 10}, red);
    tinted->SetPropertyBlockColor("_Color", Color(1, 1, 0));  // a per-renderer colour cannot merge
    // Behind the camera, yet still a member of the blue batch: merging goes by material and place,
    // while visibility is answered for each renderer on its own.
    auto* behind = Cube({0, 0, -10}, blue);
    Tick(1);
    ASSERT_EQ(Batches().size(), 2u);
    // The loop assigns the vertex counts rather than adding them up, which works because exactly
    // two batches were asserted, one for each colour. Had the tinted or the moving cube been
    // merged as well, red would show 72 or more instead of 48.
    int redVerts = 0, blueVerts = 0, members = 0;
    for (const StaticBatch& b : Batches()) {
        (b.Mat == red ? redVerts : blueVerts) = static_cast<int>(b.VertexCount);
        members += b.Renderers;
    }
    EXPECT_EQ(redVerts, 2 * 24);
    EXPECT_EQ(blueVerts, 2 * 24);
    EXPECT_EQ(members, 4);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(moving->IsVisible());
    EXPECT_FALSE(behind->IsVisible());
}

TEST_F(StaticBatching, BatchesAreInWorldSpaceAndRebuildOnlyWhenTheSetChanges) {
    auto* a = Cube({5, 0, 10}, red);
    Tick(1);
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_NEAR(Batches()[0].WorldBounds.Center.x, 5, 1e-4);
    // The address of the merged mesh serves as the sign of a rebuild: the same pointer after
    // another Tick means the batch was left alone.
    const Mesh* first = Batches()[0].DrawGeometry.get();
    Tick(1);
    EXPECT_EQ(Batches()[0].DrawGeometry.get(), first) << "rebuilt with nothing changed";
    a->Node()->SetPosition({-5, 0, 10});
    Tick(1);
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_NEAR(Batches()[0].WorldBounds.Center.x, -5, 1e-4);
    a->Node()->SetActive(false);
    Tick(1);
    EXPECT_TRUE(Batches().empty());
}

TEST_F(StaticBatching, AStaticRendererThatKeepsMovingIsDrawnOnItsOwn) {
    Cube({5, 0, 10}, red);
    auto* spinner = Cube({-5, 0, 10}, red);
    Tick(1);
    ASSERT_EQ(Batches().size(), 1u);
    ASSERT_EQ(Batches()[0].Renderers, 2);
    // The spinner moves on three ticks in a row, to heights 0.1, 0.2 and 0.3. By the end the
    // module itself must have cleared its Static flag and left the other cube alone in the batch,
    // so that the later move to height 1 costs no rebuild.
    for (int i = 1; i <= 3; ++i) {
        spinner->Node()->SetPosition({-5, 0.1f * static_cast<float>(i), 10});
        Tick(1);
    }
    EXPECT_FALSE(spinner->Static);
    ASSERT_EQ(Batches().size(), 1u);
    EXPECT_EQ(Batches()[0].Renderers, 1);
    const Mesh* settled = Batches()[0].DrawGeometry.get();
    spinner->Node()->SetPosition({-5, 1, 10});
    Tick(1);
    EXPECT_EQ(Batches()[0].DrawGeometry.get(), settled) << "a mover no longer rebuilds the batch";
}

TEST_F(StaticBatching, CellsOfOneMaterialShareOneBufferAndKeepNoCopyOfTheirOwn) {
    // Four ground cells (128 m each).
    for (float x : {-128.0f, 0.0f, 128.0f}) Cube({x, 0, 10}, red);
    // 138 is 10 + 128, one cell further along z, just as the loop steps by one cell along x.
    Cube({0, 0, 138}, red);
    Tick(1);
    ASSERT_EQ(Batches().size(), 4u);
    // A reference into the batch list; it stays good because nothing ticks again before the test
    // ends.
    const MeshPtr& shared = Batches()[0].DrawGeometry;
    size_t vertices = 0;
    for (const StaticBatch& b : Batches()) {
        ASSERT_EQ(b.DrawGeometry, shared) << "not one buffer";
        EXPECT_EQ(b.VertexCount, 24u);
        vertices += b.VertexCount;
        // Its sub-mesh reaches only its own vertices, which lie in its own cell.
        const auto& idx = shared->SubMeshes[b.DrawSubMesh].Indices;
        ASSERT_EQ(idx.size(), 36u);
        for (uint32_t i : idx) {
            ASSERT_GE(i, b.FirstVertex);
            ASSERT_LT(i, b.FirstVertex + b.VertexCount);
            // A cube of side 1 has its corners about 0.87 from its centre, while the neighbouring
            // cells' cubes are 128 away, so an index into another cell's vertices fails here.
            EXPECT_LE(glm::distance(shared->Vertices[i], b.WorldBounds.Center), 1.0f);
        }
    }
    EXPECT_EQ(shared->Vertices.size(), vertices);
    // The buffer is all the batches hold: a copy of the cells kept beside it would double this.
    const size_t bufferBytes = vertices * (2 * sizeof(Vec3) + sizeof(Vec2) + sizeof(float)) + 4 * 36 * sizeof(uint32_t);
    // With 12-byte Vec3 and 8-byte Vec2 this is 96 vertices of 36 bytes plus 576 bytes of indices,
    // 4032 in all. The limit of 6048 leaves room for bookkeeping but not for a second copy, which
    // would come to 8064.
    EXPECT_LT(render->StaticBatches().CpuBytes(), bufferBytes * 3 / 2);
}

TEST_F(StaticBatching, BatchesKnowTheirSteepestSlope) {
    // A flat sheet, a 30-degree ramp sheet and a closed cube: the sheets face the sun above 30 and
    // 0 degrees of elevation and cast no shadow then; a cube has faces pointing down.
    auto sheet = [&](const MaterialPtr& m, float tilt) {
        auto* n = SceneNode::Create("Sheet");
        n->SetPosition({0, 0, 20});
        n->SetRotation(math::Euler(tilt, 0, 0));
        rendertest::AddRenderer(n, rendertest::Plane(4), m)->Static = true;
    };
    auto flat = std::make_shared<Material>("Flat"), ramp = std::make_shared<Material>("Ramp");
    sheet(flat, 0);
    sheet(ramp, 30);
    Cube({5, 0, 20}, red);
    Tick();
    std::map<std::string, float> slope;
    // The slope is kept in radians and measured from straight up: a level sheet gives 0, and the
    // cube's underside gives 180.
    for (const StaticBatch& b : Batches()) slope[b.Mat->Name] = b.SteepestSlope * Rad2Deg;
    EXPECT_NEAR(slope["Flat"], 0, 0.1f);
    EXPECT_NEAR(slope["Ramp"], 30, 0.1f);
    EXPECT_NEAR(slope["Red"], 180, 0.1f);
}

// A negative scale on one axis turns the winding of every triangle round. The merge has to swap it
// back, or the cross product of the edges would point against the stored normal and the face would
// count as a back face.
TEST_F(StaticBatching, MirroredPlacementKeepsFacesPointingOut) {
    auto* r = Cube({0, 0, 10}, red);
    r->Node()->SetLocalScale({-2, 1, 1});
    Tick(1);
    ASSERT_EQ(Batches().size(), 1u);
    const Mesh& m = *Batches()[0].DrawGeometry;
    const auto& idx = m.SubMeshes[Batches()[0].DrawSubMesh].Indices;
    ASSERT_FALSE(idx.empty());
    // Adding 2 to t, rather than taking 2 from the unsigned size, keeps the bound from wrapping
    // round on a very short list.
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        Vec3 a = m.Vertices[idx[t]], b = m.Vertices[idx[t + 1]], c = m.Vertices[idx[t + 2]];
        Vec3 faceNormal = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(faceNormal, m.Normals[idx[t]]), 0) << "triangle " << t / 3;
    }
}

TEST(QualityNames, ParseNamesAndDigits) {
    struct Case {
        const char* text;
        int level;
    } cases[] = {{"low", 0}, {"Medium", 1}, {"HIGH", 2}, {"2", 2}, {"ultra", -1}, {"", -1}};
    // Names match in any letter case, a digit stands for its level, and unknown or empty text
    // gives -1 rather than some default level.
    for (auto& c : cases) EXPECT_EQ(RenderModule::QualityFromName(c.text), c.level) << c.text;
    // Each step up turns more on, never less.
    for (int l = 0; l < 2; ++l) {
        QualitySettings lo = RenderModule::QualityPreset(l), hi = RenderModule::QualityPreset(l + 1);
        EXPECT_LE(lo.ShadowCascades, hi.ShadowCascades);
        EXPECT_LE(lo.ShadowDistance, hi.ShadowDistance);
        // The switches are compared as 0 and 1, so a feature that is on at one level may not be
        // off at the next.
        EXPECT_LE(int(lo.Bloom), int(hi.Bloom));
        EXPECT_LE(int(lo.Ssao), int(hi.Ssao));
    }
    EXPECT_TRUE(RenderModule::QualityPreset(0).Fxaa) << "Low has no MSAA, so it needs FXAA";
    EXPECT_EQ(RenderModule::QualityPreset(0).Msaa, 0);
}

}  // namespace
