/*
 * Turns shapes into vertices, indices and commands at the end of one shared draw list. AddRect
 * maps a layout rectangle to four screen corners and hands them to AddFan, which asks CommandFor
 * whether the last command can be extended. SetClip only stores state that CommandFor compares, so
 * it must come before the shapes it should cover.
 */
#include "engine/ui/DrawListBuilder.h"

namespace engine {

void DrawListBuilder::SetClip(bool clip, const UiRect& rect) {
    _clip = clip;
    _clipRect = clip ? rect : UiRect{};
}

// The reference points into the command vector, so it holds only until the next command is pushed.
DrawCommand2D& DrawListBuilder::CommandFor(TextureId texture) {
    Vec4 clip = _clip ? Vec4(_clipRect.X, _clipRect.Y, _clipRect.Width, _clipRect.Height) : Vec4(0);
    if (!_out.Commands.empty()) {
        auto& last = _out.Commands.back();
        if (last.Texture == texture && last.Clip == _clip && last.ClipRect == clip) return last;
    }
    DrawCommand2D cmd;
    cmd.Texture = texture;
    cmd.FirstIndex = static_cast<uint32_t>(_out.Indices.size());
    cmd.Clip = _clip;
    cmd.ClipRect = clip;
    _out.Commands.push_back(cmd);
    return _out.Commands.back();
}

void DrawListBuilder::AddFan(TextureId texture, std::span<const Vertex2D> vertices) {
    if (vertices.size() < 3) return;
    auto& cmd = CommandFor(texture);
    auto base = static_cast<uint32_t>(_out.Vertices.size());
    _out.Vertices.insert(_out.Vertices.end(), vertices.begin(), vertices.end());
    // n vertices give n - 2 triangles: four at base 10 yield 10,11,12 and 10,12,13.
    for (uint32_t i = 1; i + 1 < vertices.size(); ++i) {
        _out.Indices.push_back(base);
        _out.Indices.push_back(base + i);
        _out.Indices.push_back(base + i + 1);
    }
    // Counting from FirstIndex also covers triangles a reused command already had.
    cmd.IndexCount = static_cast<uint32_t>(_out.Indices.size()) - cmd.FirstIndex;
}

void DrawListBuilder::AddRect(TextureId texture, const Mat3& toScreen, const UiRect& r, Vec4 uv, const Color& tint) {
    if (r.Width <= 0 || r.Height <= 0) return;
    auto c = ui::Corners(toScreen, r);
    // Layout space is y up, so the rectangle's top edge takes v0.
    Vertex2D v[4] = {{c[0], {uv.x, uv.w}, tint},
                     {c[1], {uv.z, uv.w}, tint},
                     {c[2], {uv.z, uv.y}, tint},
                     {c[3], {uv.x, uv.y}, tint}};
    AddFan(texture, v);
}

}  // namespace engine
