// A tree of parts under a draw group is drawn in one draw per material, and must look exactly as
// when each part is drawn on its own: after hinging, hiding, detaching, repainting and denting.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "engine/mesh/MeshHolder.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/Light.h"
#include "engine/render/RenderModule.h"
#include "engine/render/RenderWindow.h"
#include "RenderTestScene.h"
#include "RenderWindowFixture.h"

using namespace engine;

namespace {

class DrawGroups : public rendertest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        render->Quality.Ssao = false;
        camera->SetPosition({3, 3.5f, -6});
        camera->LookAt({0, 0.6f, 0});
        auto* ground = SceneNode::Create("Ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->SetLocalScale({30, 1, 30});
        rendertest::AddRenderer(ground, rendertest::Cube(1), Paint("Ground", Color(0.7f, 0.7f, 0.7f)));
        BuildCar();
    }
    static MaterialPtr Paint(const char* name, const Color& c) {
        auto m = std::make_shared<Material>(name);
        m->SetMainColor(c);
        return m;
    }
    SceneNode* Part(const char* name, SceneNode* parent, const Vec3& at, const Vec3& size, MeshPtr mesh,
                    std::vector<MaterialPtr> mats) {
        auto* n = SceneNode::Create(name);
        n->SetParent(parent, false);
        n->SetLocalPosition(at);
        n->SetLocalScale(size);
        n->AddComponent<MeshHolder>()->SetSharedMesh(std::move(mesh));
        n->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(mats));
        return n;
    }
    // A small car: a body, a hood with its own copy of the paint, a door of two materials, four
    // wheels of one mesh, two glass panes and a lamp with a colour override (its own draw).
    void BuildCar() {
        paint = Paint("Paint", Color(0.8f, 0.2f, 0.15f));
        trim = Paint("Trim", Color(0.1f, 0.1f, 0.12f));
        auto glass = Paint("Glass", Color(0.6f, 0.8f, 1.0f, 0.4f));
        glass->SetShader(ShaderKind::Transparent);
        car = SceneNode::Create("Car");
        car->SetPosition({0, 0.5f, 0});
        car->SetRotation(math::Euler(0, 20, 0));
        group = car->AddComponent<DrawGroup>();
        body = Part("Body", car, {0, 0, 0}, {1.6f, 0.6f, 3.6f}, rendertest::Cube(1), {paint});
        hood = Part("Hood", car, {0, 0.35f, 1.1f}, {1.5f, 0.08f, 1.2f}, rendertest::Cube(1), {paint});
        hood->GetComponent<MeshRenderer>()->Materials();
        // The door's second sub-mesh (its +x face) is trim.
        auto doorMesh = rendertest::Cube(1);
        doorMesh->SubMeshes.resize(2);
        auto& all = doorMesh->SubMeshes[0].Indices;
        doorMesh->SubMeshes[1].Indices.assign(all.begin(), all.begin() + 6);
        all.erase(all.begin(), all.begin() + 6);
        door = Part("Door", car, {0.82f, 0, 0.2f}, {0.05f, 0.5f, 1.2f}, doorMesh, {paint, trim});
        auto wheel = rendertest::Cube(1);
        for (float x : {-0.8f, 0.8f})
            for (float z : {-1.2f, 1.2f}) Part("Wheel", car, {x, -0.35f, z}, {0.25f, 0.6f, 0.6f}, wheel, {trim});
        Part("Glass", car, {0, 0.55f, 0.3f}, {1.4f, 0.4f, 0.05f}, rendertest::Cube(1), {glass});
        Part("RearGlass", car, {0, 0.55f, -1.2f}, {1.4f, 0.4f, 0.05f}, rendertest::Cube(1), {glass});
        auto* lamp = Part("Lamp", car, {0.6f, 0.1f, 1.82f}, {0.3f, 0.15f, 0.05f}, rendertest::Cube(1), {trim});
        lamp->GetComponent<MeshRenderer>()->SetPropertyBlockColor("_EmissionColor", Color(3, 3, 2));
    }
    static TexturePtr Checker() {
        auto t = std::make_shared<Texture>();
        std::vector<uint8_t> px(8 * 8 * 4);
        for (int i = 0; i < 64; ++i)
            for (int c = 0; c < 4; ++c) px[i * 4 + c] = c == 3 || ((i % 8) / 2 + (i / 8) / 2) % 2 ? 255 : 40;
        t->SetPixels(8, 8, std::move(px));
        return t;
    }
    std::vector<uint8_t> Frame() {
        Tick(2);
        std::vector<uint8_t> px;
        EXPECT_TRUE(window->ReadPixels(px, w, h).Ok);
        return px;
    }
    // The worst channel difference, and how many channel values differ at all.
    static std::pair<int, int> Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return {255, -1};
        int worst = 0, differ = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int d = std::abs(int(a[i]) - int(b[i]));
            worst = std::max(worst, d);
            differ += d > 0;
        }
        return {worst, differ};
    }
    // The picture drawn merged, then part by part; expects the merged path was taken.
    std::pair<std::vector<uint8_t>, std::vector<uint8_t>> MergedAndApart() {
        group->SetEnabled(true);
        auto merged = Frame();
        EXPECT_GT(render->Stats().GroupBatches, 0);
        group->SetEnabled(false);
        auto apart = Frame();
        EXPECT_EQ(render->Stats().GroupBatches, 0);
        group->SetEnabled(true);
        return {merged, apart};
    }

    int w = 0, h = 0;
    MaterialPtr paint, trim;
    SceneNode *car = nullptr, *body = nullptr, *hood = nullptr, *door = nullptr;
    DrawGroup* group = nullptr;
};

TEST_F(DrawGroups, ACarDrawnMergedLooksAsDrawnPartByPart) {
    group->SetEnabled(false);
    Frame();
    const RenderStats apartStats = render->Stats();
    group->SetEnabled(true);
    Frame();
    const RenderStats& st = render->Stats();
    // The opaque parts (paint and trim) are one draw, the glass panes another; the lamp with its
    // colour override stays apart.
    EXPECT_EQ(st.GroupBatches, 2);
    EXPECT_EQ(st.GroupedParts, 10);
    EXPECT_LT(st.DrawCalls, apartStats.DrawCalls);
    EXPECT_LT(st.ShadowDrawCalls, apartStats.ShadowDrawCalls);
    // Shadow cascades still take only the parts that reach them.
    EXPECT_EQ(st.Triangles, apartStats.Triangles) << "merging must not add or lose triangles";
    EXPECT_EQ(st.ShadowTriangles, apartStats.ShadowTriangles);
    auto [merged, apart] = MergedAndApart();
    auto [worst, differ] = Compare(merged, apart);
    // Same matrices, same vertices: only depth ties between touching parts may resolve otherwise.
    EXPECT_LE(worst, 2) << differ << " channel values differ";
}

TEST_F(DrawGroups, APartThatChangesShowsOnTheNextFrame) {
    struct Case {
        const char* Name;
        std::function<void()> Change;
        bool Rebuilds;  // whether the merged buffer has to change, or only the matrices
    };
    auto green = Paint("Green", Color(0.1f, 0.7f, 0.2f));
    const Case cases[] = {
        {"hinge the door open", [&] { door->SetLocalRotation(math::Euler(0, 50, 0)); }, false},
        {"drive the car on", [&] { car->SetPosition({0.5f, 0.5f, 0.8f}); }, false},
        {"dent the hood",
         [&] {
             // The hood's own copy, dented as the damage code does: vertices moved, then marked.
             auto* holder = hood->GetComponent<MeshHolder>();
             MeshPtr mine = holder->SharedMesh()->Clone();
             holder->SetSharedMesh(mine);
             Frame();
             for (Vec3& v : mine->Vertices)
                 if (v.y > 0 && v.z > 0) v.y += 4.0f;
             mine->MarkChanged();
         },
         true},
        {"light the door up",
         [&] { door->GetComponent<MeshRenderer>()->Materials()[0]->SetColor("_EmissionColor", Color(1, 0.8f, 0)); },
         false},
        {"give the body a texture",
         [&] { body->GetComponent<MeshRenderer>()->Materials()[0]->SetMainTexture(Checker()); }, true},
        {"hide the hood", [&] { hood->SetActive(false); }, true},
        // A colour goes with the part's matrices; a texture needs a draw of its own.
        {"repaint a wheel",
         [&] {
             for (SceneNode* n : car->Children())  // the near front one
                 if (n->Name == "Wheel" && n->LocalPosition().x > 0 && n->LocalPosition().z < 0)
                     n->GetComponent<MeshRenderer>()->SetSharedMaterial(green);
         },
         false},
        {"detach the door", [&] { door->SetParent(nullptr, true), door->SetPosition({2.5f, 0.3f, -1.5f}); }, true},
    };
    auto before = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto last = Frame();
        const int rebuilds = group->Rebuilds;
        c.Change();
        auto [merged, apart] = MergedAndApart();
        EXPECT_GT(Compare(merged, last).second, 50) << "the change does not show";
        auto [worst, differ] = Compare(merged, apart);
        EXPECT_LE(worst, 2) << differ << " channel values differ from the parts drawn one by one";
        if (c.Rebuilds)
            EXPECT_GT(group->Rebuilds, rebuilds);
        else
            EXPECT_EQ(group->Rebuilds, rebuilds) << "only matrices moved, the merged buffer should stay";
    }
    EXPECT_GT(Compare(Frame(), before).second, 0);
}

TEST_F(DrawGroups, GroupsDrawnInOneFrameEachTakeTheirOwnPalette) {
    // Two cars, the second blue and moved: every group's palette shares one buffer per frame, and
    // a draw reading another's range would put its parts at the other car or in its colours.
    DrawGroup* first = group;
    car->SetPosition({-1.3f, 0.5f, 0});
    BuildCar();
    car->SetPosition({1.5f, 0.5f, 1.2f});
    car->SetRotation(math::Euler(0, -35, 0));
    paint->SetMainColor(Color(0.15f, 0.3f, 0.85f));
    auto merged = Frame();
    EXPECT_EQ(render->Stats().GroupBatches, 4);
    first->SetEnabled(false);
    group->SetEnabled(false);
    auto apart = Frame();
    EXPECT_EQ(render->Stats().GroupBatches, 0);
    auto [worst, differ] = Compare(merged, apart);
    EXPECT_LE(worst, 2) << differ << " channel values differ";
}

TEST_F(DrawGroups, PartsBeyondOnePaletteAreSplitAcrossDraws) {
    // 70 bolts of one material: more than one draw's palette holds.
    auto bolt = rendertest::Cube(1);
    for (int i = 0; i < 70; ++i)
        Part("Bolt", car, {-0.7f + 0.02f * (i % 70), 0.4f, -1.0f + 0.01f * i}, {0.05f, 0.05f, 0.05f}, bolt, {trim});
    auto [merged, apart] = MergedAndApart();
    group->SetEnabled(true);
    Frame();
    // The opaque parts as 64 + 14, and the glass.
    EXPECT_EQ(render->Stats().GroupBatches, 3);
    EXPECT_EQ(render->Stats().GroupedParts, 10 + 70);
    auto [worst, differ] = Compare(merged, apart);
    EXPECT_LE(worst, 2) << differ << " channel values differ";
}

}  // namespace
