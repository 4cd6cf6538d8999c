/*
 * Checks how mesh renderers share and copy materials, how named properties and their aliases read
 * back, when two materials count as drawing alike, and how textures load and save. The fixture
 * gives two renderers the same pair of materials, so a test can edit through one renderer and look
 * for the effect through the other or through the original pointer. The tests outside the fixture
 * build their materials directly. Two of those run from tables: one starts every edit from a fresh
 * copy, while the other applies its steps to a single material in turn, so there the order of the
 * rows matters.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "RenderTestScene.h"
#include "support/EngineFixture.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

class MaterialCopies : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        paint = std::make_shared<Material>("Paint");
        glass = std::make_shared<Material>("Glass", ShaderKind::Transparent);
        a = rendertest::AddRenderer(SceneNode::Create("A"), rendertest::Cube(), paint);
        b = rendertest::AddRenderer(SceneNode::Create("B"), rendertest::Cube(), paint);
        // Replaces the single material passed to AddRenderer: slot 0 is paint and slot 1 is glass
        // on both renderers.
        a->SetSharedMaterials({paint, glass});
        b->SetSharedMaterials({paint, glass});
    }
    MaterialPtr paint, glass;
    MeshRenderer *a = nullptr, *b = nullptr;
};

TEST_F(MaterialCopies, OwnCopiesAreNamedAndIndependent) {
    const auto& own = a->Materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->Name, "Paint (Instance)");
    EXPECT_EQ(own[1]->Name, "Glass (Instance)");
    EXPECT_NE(own[0], paint);
    EXPECT_EQ(own[1]->Shader(), ShaderKind::Transparent);

    // The edit lands on a's copy, so paint itself and b, which still points at paint, must stay
    // white.
    own[0]->SetMainColor({1, 0, 0});
    EXPECT_EQ(paint->GetMainColor(), Color::White());
    EXPECT_EQ(b->SharedMaterials()[0]->GetMainColor(), Color::White());
    // The renderer now draws its copy.
    EXPECT_EQ(a->SharedMaterials()[0]->GetMainColor(), Color(1, 0, 0));
    // Asking again hands back the same copies, not copies of copies.
    EXPECT_EQ(a->Materials()[0], own[0]);
    EXPECT_EQ(a->Materials()[0]->Name, "Paint (Instance)");
}

TEST_F(MaterialCopies, EditingTheSharedMaterialChangesEveryUser) {
    // Both renderers hold the same pointer, so writing through a's list changes paint itself.
    a->SharedMaterials()[0]->SetFloat("_Metallic", 0.9f);
    EXPECT_FLOAT_EQ(b->SharedMaterials()[0]->GetFloat("_Metallic"), 0.9f);
    // ...but not a renderer that already has its own copy.
    b->Materials();
    // b took its copy while the value was 0.9, so this change to 0.1 reaches a and leaves b at
    // 0.9.
    paint->SetFloat("_Metallic", 0.1f);
    EXPECT_FLOAT_EQ(a->SharedMaterials()[0]->GetFloat("_Metallic"), 0.1f);
    EXPECT_FLOAT_EQ(b->SharedMaterials()[0]->GetFloat("_Metallic"), 0.9f);
}

TEST_F(MaterialCopies, SettingTheArraysBack) {
    // The list is copied, not referenced. That keeps the old material copies alive, so a fresh
    // copy cannot land on the same address and be mistaken for an old one.
    auto own = a->Materials();
    a->SetSharedMaterials({paint});
    EXPECT_EQ(a->SharedMaterials()[0], paint);
    // Shared again, so the next Materials() makes a fresh copy.
    EXPECT_NE(a->Materials()[0], own[0]);
    auto mine = std::make_shared<Material>("Mine");
    // Unlike SetSharedMaterials, this marks the material as the renderer's own, so Materials()
    // must return the same pointer and add no suffix to its name.
    a->SetMaterials({mine});
    EXPECT_EQ(a->Materials()[0], mine) << "materials set as own are not copied again";
    EXPECT_EQ(a->Materials()[0]->Name, "Mine");
}

TEST(Material, NamedPropertiesAndAliases) {
    Material m("M");
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.5f);
    // Both names reach one stored value: a write through the alias must show up under either name.
    m.SetFloat("_Smoothness", 0.8f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.8f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Smoothness"), 0.8f);
    // The second argument is the fallback for a name that has no value.
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing", 3.0f), 3.0f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
    m.SetColor("_EmissionColor", {2, 1, 0});
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(2, 1, 0));
    m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vec2(0.25f, 0.5f));
    // Setting the offset alone leaves the scale at one.
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1));
    auto tex = Texture::Solid(2, 2, 10, 20, 30);
    m.SetMainTexture(tex);
    EXPECT_EQ(m.MainTexture(), tex);
    EXPECT_FALSE(m.IsTransparent());
    // Changing the shader moves the queue as well, which the check on RenderQueue relies on.
    m.SetShader(ShaderKind::Transparent);
    EXPECT_TRUE(m.IsTransparent());
    EXPECT_EQ(m.RenderQueue, renderqueue::Transparent);
    m.SetShader(ShaderKind::Standard);
    // The shader is back to Standard first, so only the queue number can make the material
    // transparent here.
    m.RenderQueue = 2600;
    EXPECT_TRUE(m.IsTransparent()) << "the queue alone makes it blend";
}

TEST(Material, ACopyDrawsLikeItsOriginalUntilAPropertyDiffers) {
    Material base("Lens");
    base.SetMainColor(Color(0.9f, 0.5f, 0.1f));
    base.SetFloat("_Glossiness", 0.8f);
    base.SetFloat("_BumpScale", 1.0f);
    // Both this texture and the one in the texture row are default-made, so that row passes only
    // if textures are told apart by identity and not by content.
    base.SetMainTexture(std::make_shared<Texture>());
    // Each row makes one edit. DrawsLike must turn false for every row; SharesDraw says whether
    // the looser SharesDrawWith still holds afterwards.
    struct Edit {
        const char* What;
        std::function<void(Material&)> Apply;
        bool SharesDraw;  // a merged draw sends it per part
    };
    // The four rows marked true change main colour, emission, glossiness and metallic, the same
    // values that Material::SurfaceValues carries. The other rows must split the draw.
    const Edit edits[] = {
        {"colour", [](Material& m) { m.SetMainColor(Color(0.2f, 0.5f, 0.1f)); }, true},
        {"emission", [](Material& m) { m.SetColor("_EmissionColor", Color(2, 1, 0)); }, true},
        {"glossiness", [](Material& m) { m.SetFloat("_Glossiness", 0.7f); }, true},
        {"metallic", [](Material& m) { m.SetFloat("_Metallic", 1.0f); }, true},
        {"bump scale", [](Material& m) { m.SetFloat("_BumpScale", 2.0f); }, false},
        {"texture", [](Material& m) { m.SetMainTexture(std::make_shared<Texture>()); }, false},
        {"tiling", [](Material& m) { m.SetTextureScale("_MainTex", {2, 2}); }, false},
        {"shader", [](Material& m) { m.SetShader(ShaderKind::Unlit); }, false},
        {"queue", [](Material& m) { m.RenderQueue = 2100; }, false},
        {"two-sided", [](Material& m) { m.TwoSided = true; }, false},
        {"other colour", [](Material& m) { m.SetColor("_SpecColor", Color(1, 1, 1)); }, false},
    };
    Material copy = base;
    // A different name alone must not stop two materials from drawing alike.
    copy.Name = "Lens (Instance)";
    EXPECT_TRUE(copy.DrawsLike(base));
    EXPECT_TRUE(copy.SharesDrawWith(base));
    for (const Edit& e : edits) {
        // A fresh copy for each row keeps earlier edits from hiding what this one does.
        Material changed = base;
        e.Apply(changed);
        EXPECT_FALSE(changed.DrawsLike(base)) << e.What;
        // Both relations are asked in both directions, since the answer must not depend on which
        // material is the argument.
        EXPECT_FALSE(base.DrawsLike(changed)) << e.What;
        EXPECT_EQ(changed.SharesDrawWith(base), e.SharesDraw) << e.What;
        EXPECT_EQ(base.SharesDrawWith(changed), e.SharesDraw) << e.What;
    }
}

TEST(Material, DrawValuesFollowEveryWayTheNamedPropertiesChange) {
    // What a draw reads without name lookups must equal what the names give, however set.
    auto expectMatches = [](const Material& m) {
        const Material::SurfaceValues& s = m.Surface();
        const Color albedo = m.GetColor("_Color"), emit = m.GetColor("_EmissionColor");
        EXPECT_EQ(Vec3(s.Albedo), ToLinear(albedo));
        // Alpha skips the linear conversion: the 0.5 set by the colour step must come back as
        // exactly 0.5.
        EXPECT_EQ(s.Albedo.w, albedo.a);
        EXPECT_EQ(s.Emission, ToLinear(emit));
        EXPECT_EQ(s.Metallic, m.GetFloat("_Metallic"));
        EXPECT_EQ(s.Glossiness, m.GetFloat("_Glossiness"));
    };
    Material m("Paint");
    expectMatches(m);
    // The steps pile up on one material, so a value left stale by an earlier step would show in a
    // later check.
    const std::pair<const char*, std::function<void(Material&)>> steps[] = {
        {"colour", [](Material& x) { x.SetMainColor(Color(0.8f, 0.3f, 0.1f, 0.5f)); }},
        {"emission", [](Material& x) { x.SetColor("_EmissionColor", Color(3, 2, 0.5f)); }},
        {"metallic", [](Material& x) { x.SetFloat("_Metallic", 0.7f); }},
        {"smoothness alias", [](Material& x) { x.SetFloat("_Smoothness", 0.9f); }},
        {"other names leave them", [](Material& x) { x.SetFloat("_BumpScale", 2), x.SetColor("_Tint", Color(0, 1, 0)); }},
        {"assigned from another", [](Material& x) {
             Material other("Other");
             other.SetMainColor(Color(0.1f, 0.9f, 0.2f));
             x = other;
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step(m);
        expectMatches(m);
        // The copy constructor must carry the draw values along with the named ones.
        Material copy(m);
        expectMatches(copy);
    }
    // The alias step had set 0.9. The assigned material never set a smoothness, so its default of
    // 0.5 has to replace that value.
    EXPECT_EQ(m.Surface().Glossiness, 0.5f) << "the assignment took the other's values";
}

TEST_F(MaterialCopies, PropertyBlockOverridesOneRendererOnly) {
    a->SetPropertyBlockColor("_EmissionColor", {1, 0, 0});
    EXPECT_EQ(a->PropertyBlock().at("_EmissionColor"), Color(1, 0, 0));
    EXPECT_TRUE(b->PropertyBlock().empty());
    // The override lives on the renderer: paint keeps its black emission, and slot 0 still points
    // at paint.
    EXPECT_EQ(paint->GetColor("_EmissionColor"), Color::Black()) << "no material copy was needed";
    EXPECT_EQ(a->SharedMaterials()[0], paint);
    a->ClearPropertyBlock();
    EXPECT_TRUE(a->PropertyBlock().empty());
}

TEST(TextureData, LoadErrorsNameTheFile) {
    RenderStatus st;
    auto t = Texture::Load("/nonexistent/paint.png", &st);
    EXPECT_EQ(t, nullptr);
    EXPECT_FALSE(st.Ok);
    EXPECT_NE(st.Error.find("/nonexistent/paint.png"), std::string::npos);
}

TEST(TextureData, PngRoundTrip) {
    std::string path = testsupport::TempDir("texture") + "/t.png";
    // Four RGBA pixels, 16 bytes in all. The last has alpha 128, so partial transparency must
    // survive the round trip too.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128};
    ASSERT_TRUE(WritePng(path, 2, 2, px).Ok);
    RenderStatus st;
    auto t = Texture::Load(path, &st);
    ASSERT_TRUE(t) << st.Error;
    EXPECT_EQ(t->Width(), 2);
    EXPECT_EQ(t->Pixels(), px);
    // A 4 x 4 image needs 64 bytes and px holds 16.
    EXPECT_FALSE(WritePng(path, 4, 4, px).Ok) << "short pixel data is refused";
}

}  // namespace
