/*
 * Checks the draw list that the UI hands to the renderer: a test builds a few widgets, asks for a
 * list, and compares vertices, indices and texture commands with pixel values worked out by hand.
 * No layout call or tick comes between changing a field and building again, so the tests also
 * demand that a build picks up changes by itself. Screen y grows downwards, which gives a quad's
 * bottom edge the larger y. Most counts rest on four vertices and six indices to a plain
 * rectangle.
 */
#include "UiTestFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class UiDraw : public uitest::UiFixture {
protected:
    // Fills a new list on each call, so a list kept from before a change still shows the earlier
    // state and vertices from two builds don't mix.
    DrawList2D Build() {
        DrawList2D list;
        ui->BuildDrawList(list);
        return list;
    }
};

TEST_F(UiDraw, ImageIsOneQuadWithGroupAlphaApplied) {
    auto* panel = RectTransform::Create("Panel", Root());
    panel->Stretch();
    auto* group = panel->Node()->AddComponent<CanvasGroup>();
    group->Alpha = 0.5f;
    // Centre (100, 200) and size 40x20 put the quad at x 80..120 and y 190..210, which is where
    // the corner positions below come from.
    Image* img = ImageAt("Img", panel->Node(), {100, 200}, {40, 20});
    img->Color = {1, 0.5f, 0.25f, 0.8f};
    img->Sprite.Texture = 7;
    // Read as two corners, not as corner plus size: u runs 0.25..0.5 and v runs 0..0.5, so the
    // top-right vertex expects u 0.5 and not 0.75.
    img->Sprite.UvRect = {0.25f, 0, 0.5f, 0.5f};

    DrawList2D list = Build();
    ASSERT_EQ(list.Vertices.size(), 4u);
    ASSERT_EQ(list.Indices.size(), 6u);
    ASSERT_EQ(list.Commands.size(), 1u);
    EXPECT_EQ(list.Commands[0].Texture, 7u);
    EXPECT_EQ(list.Commands[0].IndexCount, 6u);
    EXPECT_FALSE(list.Commands[0].Clip);
    // Bottom-left, bottom-right, top-right, top-left in pixels; the top edge takes v0.
    EXPECT_EQ(list.Vertices[0].Position, Vec2(80, 210));
    EXPECT_EQ(list.Vertices[2].Position, Vec2(120, 190));
    EXPECT_EQ(list.Vertices[0].Uv, Vec2(0.25f, 0.5f));
    EXPECT_EQ(list.Vertices[2].Uv, Vec2(0.5f, 0));
    // Only alpha is scaled by the group, 0.8 * 0.5 = 0.4; the colour channels pass through
    // unchanged.
    for (auto& v : list.Vertices) EXPECT_EQ(v.Tint, Color(1, 0.5f, 0.25f, 0.4f));

    // Nested groups multiply; a group that ignores its parents starts over.
    auto* inner = img->Node()->AddComponent<CanvasGroup>();
    inner->Alpha = 0.5f;
    // Image 0.8 times inner 0.5 times panel 0.5 gives 0.2. With the parent ignored below, the
    // panel's factor drops out and 0.8 * 0.5 = 0.4 is left.
    EXPECT_FLOAT_EQ(Build().Vertices[0].Tint.a, 0.2f);
    inner->IgnoreParentGroups = true;
    EXPECT_FLOAT_EQ(Build().Vertices[0].Tint.a, 0.4f);
}

TEST_F(UiDraw, SkipsInactiveDisabledAndInvisible) {
    Image* a = ImageAt("A", Root(), {100, 100}, {10, 10});
    Image* b = ImageAt("B", Root(), {200, 100}, {10, 10});
    auto* holder = RectTransform::Create("Holder", Root());
    Image* c = ImageAt("C", holder->Node(), {300, 100}, {10, 10});
    EXPECT_EQ(Build().Vertices.size(), 12u);
    holder->Node()->SetActive(false);  // C goes with its parent
    b->SetEnabled(false);
    // Only A is left, four vertices. Its left edge at 100 - 10 / 2 = 95 proves that the surviving
    // quad is A's and not another image's.
    DrawList2D list = Build();
    ASSERT_EQ(list.Vertices.size(), 4u);
    EXPECT_EQ(list.Vertices[0].Position.x, 95);
    holder->Node()->SetActive(true);
    // C is active again but its group's alpha is 0, and B is still disabled, so the count stays at
    // four. An alpha of 0 drops the quad from the list instead of emitting a transparent one.
    holder->Node()->AddComponent<CanvasGroup>()->Alpha = 0;
    EXPECT_EQ(Build().Vertices.size(), 4u);
    a->Color.a = 0;
    EXPECT_TRUE(Build().Vertices.empty());
    (void)c;
}

TEST_F(UiDraw, CanvasesDrawBySortOrderThenHierarchy) {
    // Made and filled before the widgets of the default canvas, yet its order of 10 must put it
    // last in the list.
    auto* top = MakeCanvas("Top", 10);
    ImageAt("TopImg", top->Node(), {10, 10}, {2, 2})->Sprite.Texture = 3;
    ImageAt("First", Root(), {10, 10}, {2, 2})->Sprite.Texture = 1;
    ImageAt("Second", Root(), {10, 10}, {2, 2})->Sprite.Texture = 2;
    ImageAt("AlsoSecond", Root(), {20, 10}, {2, 2})->Sprite.Texture = 2;
    DrawList2D list = Build();
    ASSERT_EQ(list.Commands.size(), 3u);  // the two texture-2 images share a batch
    EXPECT_EQ(list.Commands[0].Texture, 1u);
    EXPECT_EQ(list.Commands[1].Texture, 2u);
    // Two quads of six indices each in one command. Batching works here because the two images
    // follow each other in draw order with the same texture.
    EXPECT_EQ(list.Commands[1].IndexCount, 12u);
    EXPECT_EQ(list.Commands[2].Texture, 3u);
}

TEST_F(UiDraw, CanvasRootsFollowTheTreeNotTheirCreation) {
    // Gives the texture of each command in draw order. The images use different textures, so the
    // numbers show which canvases were drawn and in what sequence.
    auto textures = [&] {
        std::vector<uint32_t> t;
        for (auto& c : Build().Commands) t.push_back(c.Texture);
        return t;
    };
    ImageAt("Outer", Root(), {10, 10}, {2, 2})->Sprite.Texture = 1;
    auto* late = MakeCanvas("Late", 0);
    ImageAt("LateImg", late->Node(), {10, 10}, {2, 2})->Sprite.Texture = 5;
    late->Node()->SetAsFirstSibling();  // created last, first in the scene
    auto* holder = RectTransform::Create("Holder", Root());
    auto* inner = holder->Node()->AddComponent<Canvas>();
    // Would come before both other canvases if it counted as a root. While nested under an enabled
    // canvas the order has no effect, and 7 is drawn after 1 as part of that tree.
    inner->SortOrder = -5;
    ImageAt("InnerImg", holder->Node(), {10, 10}, {2, 2})->Sprite.Texture = 7;
    EXPECT_EQ(textures(), (std::vector<uint32_t>{5, 1, 7})) << "the inner canvas is a widget of the outer tree";
    // Drops the outer image, texture 1, but not the nested canvas: that one now becomes a root,
    // and its -5 sorts it ahead of the 0 of the late canvas.
    canvas->SetEnabled(false);
    EXPECT_EQ(textures(), (std::vector<uint32_t>{7, 5})) << "without the outer canvas the inner one roots by its order";
    holder->Node()->SetActive(false);
    EXPECT_EQ(textures(), (std::vector<uint32_t>{5}));
    holder->Node()->SetActive(true);
    // Its image must be gone from the very next build, before a tick has run; the check after the
    // tick makes sure it doesn't come back.
    SceneNode::Destroy(late->Node());
    EXPECT_EQ(textures(), (std::vector<uint32_t>{7}));
    Tick(1);
    EXPECT_EQ(textures(), (std::vector<uint32_t>{7})) << "a destroyed canvas leaves the list";
}

TEST_F(UiDraw, FillAmountClampsAndCrops) {
    Image* img = ImageAt("Bar", Root(), {150, 150}, {100, 100});  // x 100..200, y 100..200
    img->Type = Image::Kind::Filled;
    struct Case {
        // The value passed to the setter and the value the getter must then return. NaN reads as
        // 0, so it can't reach the vertex positions.
        float Set, Read;
    } clamps[] = {{1.7f, 1}, {-0.5f, 0}, {0.3f, 0.3f}, {std::nanf(""), 0}};
    for (auto c : clamps) {
        img->SetFillAmount(c.Set);
        EXPECT_FLOAT_EQ(img->FillAmount(), c.Read);
    }
    img->SetFillAmount(0);
    EXPECT_TRUE(Build().Vertices.empty());
    img->SetFillAmount(5);  // shows full
    EXPECT_EQ(Build().Vertices.size(), 4u);

    img->SetFillAmount(0.25f);
    img->FillMethod = Image::Fill::Horizontal;
    img->FillOrigin = Image::Origin::Right;
    DrawList2D list = Build();
    ASSERT_EQ(list.Vertices.size(), 4u);
    // A quarter of 100 pixels, held at the right edge, covers x 175..200. The UVs are cropped by
    // the same share, so u starts at 0.75 and the sprite isn't squeezed.
    EXPECT_FLOAT_EQ(list.Vertices[0].Position.x, 175);
    EXPECT_FLOAT_EQ(list.Vertices[1].Position.x, 200);
    EXPECT_FLOAT_EQ(list.Vertices[0].Uv.x, 0.75f);

    img->FillMethod = Image::Fill::Vertical;
    img->FillOrigin = Image::Origin::Bottom;
    list = Build();
    EXPECT_FLOAT_EQ(list.Vertices[2].Position.y, 175);  // top of the filled part
    EXPECT_FLOAT_EQ(list.Vertices[2].Uv.y, 0.75f);

    // A clockwise quarter from the bottom covers the bottom-left quadrant.
    img->FillMethod = Image::Fill::Radial360;
    img->FillClockwise = true;
    list = Build();
    // A fan of two triangles around the centre, hence six indices.
    ASSERT_EQ(list.Vertices.size(), 4u);  // centre, bottom middle, corner, left middle
    EXPECT_EQ(list.Vertices[0].Position, Vec2(150, 150));
    EXPECT_NEAR(list.Vertices[1].Position.x, 150, 1e-3f);
    EXPECT_NEAR(list.Vertices[1].Position.y, 200, 1e-3f);
    EXPECT_NEAR(list.Vertices[2].Position.x, 100, 1e-3f);
    EXPECT_NEAR(list.Vertices[2].Position.y, 200, 1e-3f);
    EXPECT_NEAR(list.Vertices[3].Position.x, 100, 1e-3f);
    EXPECT_NEAR(list.Vertices[3].Position.y, 150, 1e-3f);
    EXPECT_EQ(list.Indices.size(), 6u);
    img->SetFillAmount(0.9f);
    // 0.9 of a turn is 324 degrees, and in a square the corners lie at 45, 135, 225 and 315
    // degrees from the start. Centre, start point, four corners and end point make seven.
    EXPECT_EQ(Build().Vertices.size(), 7u);  // passes all four corners
}

TEST_F(UiDraw, PreserveAspectFitsTheSprite) {
    Image* img = ImageAt("Icon", Root(), {500, 500}, {200, 100});
    // A square sprite in a 200x100 box is limited by the height: it becomes 100x100, centred on
    // (500, 500), so x and y both run 450..550.
    img->Sprite.PixelSize = {64, 64};
    img->PreserveAspect = true;
    DrawList2D list = Build();
    ASSERT_EQ(list.Vertices.size(), 4u);
    EXPECT_EQ(list.Vertices[0].Position, Vec2(450, 550));
    EXPECT_EQ(list.Vertices[2].Position, Vec2(550, 450));
}

TEST_F(UiDraw, TextDrawsGlyphQuadsFromARegisteredAtlas) {
    // Anchor and pivot both sit in the top-left corner, so the box covers pixels 0..400 by 0..100,
    // the limits checked for the glyphs below.
    auto* rt = Widget("Label", Root(), {0, 1}, {0, 0}, {400, 100});
    rt->Pivot = {0, 1};
    auto* text = rt->Node()->AddComponent<Text>();
    text->Content = "Hi <color=#ff0000>there</color>";
    text->FontSize = 32;
    text->Color = {1, 1, 1, 0.5f};
    DrawList2D list = Build();
    // Seven visible letters in "Hi there"; the markup tags produce no quads either.
    ASSERT_EQ(list.Vertices.size(), 7u * 4u);  // the space has no quad
    ASSERT_EQ(list.Commands.size(), 1u);
    const Image2D* atlas = TextureRegistry::Get(list.Commands[0].Texture);
    ASSERT_NE(atlas, nullptr);
    EXPECT_GT(atlas->Width, 0);
    EXPECT_EQ(atlas->Rgba.size(), static_cast<size_t>(atlas->Width) * atlas->Height * 4);
    EXPECT_EQ(list.Vertices[0].Tint, Color(1, 1, 1, 0.5f));
    // The tag replaces the colour but keeps the text's own alpha of 0.5, so the last letter is
    // half-transparent red.
    EXPECT_EQ(list.Vertices.back().Tint, Color(1, 0, 0, 0.5f));
    // Glyphs sit inside the label's box, left to right.
    for (auto& v : list.Vertices) {
        EXPECT_GE(v.Position.x, 0);
        EXPECT_LE(v.Position.x, 400);
        EXPECT_GE(v.Position.y, 0);
        EXPECT_LE(v.Position.y, 100);
    }
    // Vertex 4 is the first corner of the second glyph.
    EXPECT_LT(list.Vertices[0].Position.x, list.Vertices[4].Position.x);
    // Some coverage was baked.
    int covered = 0;
    // Starts at 3 and steps by 4 to read just the alpha byte of each RGBA pixel.
    for (size_t i = 3; i < atlas->Rgba.size(); i += 4) covered += atlas->Rgba[i] > 0;
    EXPECT_GT(covered, 50);
}

}  // namespace
