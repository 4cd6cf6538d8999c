#pragma once
#include <string>
#include <vector>

#include "engine/mesh/Mesh.h"
#include "engine/render/Texture.h"

namespace content {

/// What the garage dresses a car with beyond its paint: rim designs (each its own mesh and rim
/// texture) and vinyl patterns (body textures).
///
/// Body and panel UVs are u = around the body (0 bottom centre, 0.25 right side, 0.5 roof centre,
/// 0.75 left side), v = z in metres; the vinyl materials scale v by 0.2 and offset it by 0.5, so
/// one texture covers a 5 m car nose to tail (v = 1 at the front).
class CarLooks {
public:
    /// Rim design names; "Classic" is the stock five-spoke rim ("meshes/Wheel/Rim").
    static const std::vector<std::string>& RimDesigns();
    /// "meshes/Wheel/Rim" for "Classic", else "meshes/Wheel/Rim<Design>".
    static std::string RimMeshKey(const std::string& design);
    /// A rim of the stock size (radius 0.21 m, outside toward +X): slot 0 rim colour, slot 1 dark.
    static engine::MeshPtr BuildRim(const std::string& design);
    /// "textures/rims/<Design>": a light machined-metal texture the rim colour is multiplied by.
    static engine::TexturePtr RimTexture(const std::string& design);

    /// "textures/icons/rims/<Design>": the design seen face on, for the garage's rows.
    static engine::TexturePtr RimIcon(const std::string& design);

    /// Vinyl pattern names ("Stripes", "Flames", ...), each "textures/vinyls/<Name>".
    static const std::vector<std::string>& VinylPatterns();
    static engine::TexturePtr VinylTexture(const std::string& pattern);

    /// Registers every rim mesh and texture and every vinyl texture with the procedural registries.
    static void Register();
};

}  // namespace content
