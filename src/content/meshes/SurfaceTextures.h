#pragma once
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace content {

/// Tileable ground, prop and decal textures made from seeded noise (no image files needed).
/// Each ground surface has a matching normal map (linear, not sRGB) from the same height field.
class SurfaceTextures {
public:
    static engine::TexturePtr Asphalt();
    static engine::TexturePtr AsphaltNormal();
    /// Asphalt across a two-lane road: white edge lines, a dashed white centre line (u across the
    /// road, v along it; one tile is 8 m of road).
    static engine::TexturePtr Road();
    static engine::TexturePtr Sand();
    static engine::TexturePtr SandNormal();
    /// Darker, smoother sand for the band by water.
    static engine::TexturePtr WetSand();
    static engine::TexturePtr Concrete();
    static engine::TexturePtr ConcreteNormal();
    static engine::TexturePtr Grass();
    static engine::TexturePtr GrassNormal();
    static engine::TexturePtr Dirt();
    static engine::TexturePtr DirtNormal();
    static engine::TexturePtr Gravel();
    static engine::TexturePtr GravelNormal();
    /// Warning stripes for the crash-test wall.
    static engine::TexturePtr Stripes();
    /// Decals (alpha): a white road arrow pointing +v, two tyre marks along v, an oil stain,
    /// a white stop line with a chequered start strip.
    static engine::TexturePtr DecalArrow();
    static engine::TexturePtr DecalTyreMarks();
    static engine::TexturePtr DecalOil();
    static engine::TexturePtr DecalStartLine();

    /// Every texture key this class registers ("textures/Asphalt", ...) with its maker's name.
    static std::vector<std::string> Keys();
    /// Registers all of them with the procedural texture registry.
    static void Register();
};

}  // namespace content
