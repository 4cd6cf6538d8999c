#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// One vertex of the 2-D overlay (UI): pixel position (origin top-left), texture coordinate, colour.
struct Vertex2D {
    Vec2 Position;
    Vec2 Uv;
    Color Tint;
};

/// Texture of a 2-D batch: 0 is plain white; others are ids handed out by the texture registry.
using TextureId = uint32_t;

/// A run of triangles sharing one texture, drawn in order, clipped to a pixel rectangle.
struct DrawCommand2D {
    TextureId Texture = 0;
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    bool Clip = false;
    Vec4 ClipRect{0};  ///< x, y, width, height in pixels
};

/// What the UI emits each frame and the renderer draws on top of the 3-D scene.
struct DrawList2D {
    std::vector<Vertex2D> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<DrawCommand2D> Commands;
    void Clear() {
        Vertices.clear();
        Indices.clear();
        Commands.clear();
    }
};

/// CPU-side RGBA8 images the renderer uploads on demand (font atlases, sprites).
struct Image2D {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;  ///< Width * Height * 4
    uint32_t Version = 0;        ///< bump after edits so the renderer re-uploads
};

/// Process-wide registry: the UI registers images, the renderer looks them up by id.
class TextureRegistry {
public:
    static TextureId Register(const Image2D* image);  ///< the image must outlive its use
    static void Unregister(TextureId id);
    static const Image2D* Get(TextureId id);
};

}  // namespace engine
