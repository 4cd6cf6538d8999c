/*
 * Checks that a 2D draw list can be merged into fewer commands without changing what is painted or
 * in which order. Quads builds a list whose commands take consecutive index ranges, and
 * MergeOverlayCommands turns it into a vertex list and a command list that are compared with the
 * source. Fills, which use texture 0, can join a textured run because their vertices are marked
 * through the U coordinate; a second image or another clip state ends the run.
 */
#include <gtest/gtest.h>

#include "engine/render/OverlayBatch.h"

using namespace engine;

namespace {

// One quad per command, in order, each with its own four vertices.
DrawList2D Quads(std::initializer_list<DrawCommand2D> shapes) {
    DrawList2D list;
    for (DrawCommand2D c : shapes) {
        // Indices count from the start of the whole list: the second quad has base 4, indices 4,
        // 5, 6, 4, 6, 7 and FirstIndex 6.
        uint32_t base = static_cast<uint32_t>(list.Vertices.size());
        for (int k = 0; k < 4; ++k) list.Vertices.push_back({{float(k), 0}, {0.25f, 0.5f}, Color::White()});
        c.FirstIndex = static_cast<uint32_t>(list.Indices.size());
        c.IndexCount = 6;
        list.Indices.insert(list.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        list.Commands.push_back(c);
    }
    return list;
}

DrawCommand2D Tex(TextureId id) {
    DrawCommand2D c;
    c.Texture = id;
    return c;
}
DrawCommand2D Clipped(TextureId id, Vec4 rect) {
    DrawCommand2D c = Tex(id);
    c.Clip = true;
    c.ClipRect = rect;
    return c;
}

TEST(OverlayBatch, FillsJoinTheTextAroundThemInPaintingOrder) {
    const TextureId font = 7, icon = 9;
    const Vec4 box{10, 10, 100, 50};
    struct Case {
        // Each quad has six indices, so four merged quads give 24. In the third row the last fill
        // joins the icon before it, giving 12 and 12.
        const char* what;
        DrawList2D list;
        std::vector<std::pair<TextureId, uint32_t>> expected;  // texture, index count
    } cases[] = {
        {"panel, label, panel, label", Quads({Tex(0), Tex(font), Tex(0), Tex(font)}), {{font, 24}}},
        {"fills only", Quads({Tex(0), Tex(0)}), {{0, 12}}},
        {"another image breaks the run", Quads({Tex(0), Tex(font), Tex(icon), Tex(0)}), {{font, 12}, {icon, 12}}},
        {"clipping breaks it", Quads({Tex(font), Clipped(0, box), Clipped(font, box), Tex(0)}),
         {{font, 6}, {font, 12}, {0, 6}}},
        {"a different clip breaks it", Quads({Clipped(font, box), Clipped(0, {0, 0, 5, 5})}), {{font, 6}, {0, 6}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vertex2D> verts;
        std::vector<DrawCommand2D> out;
        MergeOverlayCommands(c.list, verts, out);
        ASSERT_EQ(out.size(), c.expected.size());
        uint32_t first = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].Texture, c.expected[i].first) << i;
            EXPECT_EQ(out[i].IndexCount, c.expected[i].second) << i;
            // The merged commands must cover the indices without gaps, each starting where the
            // previous one ended.
            EXPECT_EQ(out[i].FirstIndex, first) << i;
            first += out[i].IndexCount;
        }
        // Fills read no texture; everything else keeps its coordinates.
        for (size_t q = 0; q < c.list.Commands.size(); ++q)
            for (int k = 0; k < 4; ++k) {
                // Merging keeps the vertices in source order, so quad q still starts at q * 4.
                const Vertex2D& v = verts[q * 4 + k];
                if (c.list.Commands[q].Texture == 0) EXPECT_EQ(v.Uv.x, OverlayUntexturedU);
                else EXPECT_EQ(v.Uv, Vec2(0.25f, 0.5f));
                EXPECT_EQ(v.Position, c.list.Vertices[q * 4 + k].Position);
            }
    }
}

TEST(OverlayBatch, CommandsThatDoNotFollowEachOtherStayApart) {
    DrawList2D list = Quads({Tex(3), Tex(3)});
    // The first command now covers indices 6 to 11 and the second 0 to 5, so one range cannot
    // express both although the texture is the same.
    std::swap(list.Commands[0], list.Commands[1]);  // drawn out of index order
    std::vector<Vertex2D> verts;
    std::vector<DrawCommand2D> out;
    MergeOverlayCommands(list, verts, out);
    EXPECT_EQ(out.size(), 2u);
}

}  // namespace
