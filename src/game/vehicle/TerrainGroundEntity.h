#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/vehicle/IGroundEntity.h"

namespace game {

/// Which surface one terrain texture layer is.
struct TerrainGroundConfig {
    std::string Caption;
    uint8_t TextureIndex = 0;
    game::GroundType GroundType = game::GroundType::Default;
};

/// A terrain whose surface follows its painted texture layers. The strongest layer of each
/// splat-map cell is baked into DominateTextures so a wheel lookup is one array read.
class TerrainGroundEntity : public IGroundEntity {
public:
    GroundType DefaultType = GroundType::Default;  ///< cells whose texture has no entry
    std::vector<TerrainGroundConfig> GroundConfigs;
    /// Strongest texture layer per cell, index = row + SplatHeight × column (baked).
    std::vector<uint8_t> DominateTextures;
    float StepX = 1;        ///< cell width along x, m
    float StepZ = 1;        ///< cell length along z, m
    int SplatWidth = 0;     ///< cells along x
    int SplatHeight = 0;    ///< cells along z

    std::map<uint8_t, GroundType> GroundConfigsDictionary;
    engine::Vec3 TerrainPosition{0};  ///< world position of the terrain's corner, m

    void OnCreated() override;
    GroundConfigPtr GetGroundConfig(const engine::Vec3& position) override;
    /// The surface type at a world point (DefaultType off the map).
    GroundType GetGroundType(const engine::Vec3& position) const;

    /// Bakes DominateTextures from per-layer weights: weights[layer][row + splatHeight × column].
    void CacheDominantTextures(float terrainWidth, float terrainLength, int splatWidth, int splatHeight,
                               const std::vector<std::vector<float>>& weights);

private:
    void BuildDictionary();
};

}  // namespace game
