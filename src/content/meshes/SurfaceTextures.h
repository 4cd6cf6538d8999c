#pragma once
#include "engine/render/Texture.h"

namespace content {

/// Tileable ground and prop textures made from seeded noise (no image files needed).
class SurfaceTextures {
public:
    static engine::TexturePtr Asphalt();
    static engine::TexturePtr Sand();
    static engine::TexturePtr Concrete();
    /// Warning stripes for the crash-test wall.
    static engine::TexturePtr Stripes();
};

}  // namespace content
