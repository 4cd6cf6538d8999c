#pragma once
#include <span>

#include "engine/core/DrawList2D.h"
#include "engine/ui/UiRect.h"

namespace engine {

/// Appends triangles to a DrawList2D, starting a new command only when the texture or the
/// clip changes (consecutive widgets sharing a texture become one batch).
class DrawListBuilder {
public:
    explicit DrawListBuilder(DrawList2D& out) : _out(out) {}

    /// Clip rectangle in screen pixels for what follows; clip false draws unclipped.
    void SetClip(bool clip, const UiRect& rect = {});
    /// A convex polygon as a fan from its first vertex (at least 3 vertices).
    void AddFan(TextureId texture, std::span<const Vertex2D> vertices);
    /// A layout-space rectangle mapped to the screen. uv is u0, v0 (top-left), u1, v1 (bottom-right).
    void AddRect(TextureId texture, const Mat3& toScreen, const UiRect& rect, Vec4 uv, const Color& tint);

    DrawList2D& Out() { return _out; }

private:
    DrawCommand2D& CommandFor(TextureId texture);
    DrawList2D& _out;
    bool _clip = false;
    UiRect _clipRect;
};

}  // namespace engine
