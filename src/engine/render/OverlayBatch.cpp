/*
 * Joins neighbouring 2D draw commands into fewer draws by walking the list once and growing the
 * last merged command for as long as the next one can follow it.
 */
#include "engine/render/OverlayBatch.h"

namespace engine {

void MergeOverlayCommands(const DrawList2D& list, std::vector<Vertex2D>& vertices, std::vector<DrawCommand2D>& out) {
    vertices = list.Vertices;
    out.clear();
    const size_t indexCount = list.Indices.size();
    auto untexture = [&](const DrawCommand2D& c) {
        // Both limits are checked, so a command reaching past the index list, or an index past the
        // vertices, touches nothing.
        for (size_t i = c.FirstIndex; i < indexCount && i < size_t{c.FirstIndex} + c.IndexCount; ++i)
            if (uint32_t v = list.Indices[i]; v < vertices.size()) vertices[v].Uv = Vec2(OverlayUntexturedU);
    };
    bool pendingSolid = false;  // the last merged command is only fills so far
    for (const DrawCommand2D& c : list.Commands) {
        if (c.IndexCount == 0) continue;
        const bool solid = c.Texture == 0;
        if (!out.empty()) {
            DrawCommand2D& m = out.back();
            const bool follows = m.FirstIndex + m.IndexCount == c.FirstIndex && m.Clip == c.Clip &&
                                 (!c.Clip || m.ClipRect == c.ClipRect);
            if (follows && (solid || pendingSolid || m.Texture == c.Texture)) {
                if (solid) {
                    untexture(c);
                } else if (pendingSolid) {
                    // The run so far holds fills alone, so it can take this texture. Fill 0-6,
                    // text 6-30 and fill 30-36 end as one command of 36 indices with the text's
                    // texture.
                    m.Texture = c.Texture;
                    pendingSolid = false;
                }
                m.IndexCount += c.IndexCount;
                continue;
            }
        }
        out.push_back(c);
        pendingSolid = solid;
        if (solid) untexture(c);
    }
}

}  // namespace engine
