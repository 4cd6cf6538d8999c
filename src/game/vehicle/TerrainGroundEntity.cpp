/*
 * Turns a world position into a ground type through a grid baked from the terrain's texture
 * weights. CacheDominantTextures stores the strongest layer of each cell, BuildDictionary maps
 * layers to ground types, and GetGroundType combines the two. GetGroundConfig then asks
 * GroundDetection for the matching config.
 */
#include "game/vehicle/TerrainGroundEntity.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"
#include "game/vehicle/GroundDetection.h"

namespace game {

void TerrainGroundEntity::OnCreated() {
    BuildDictionary();
    // Lookups subtract this stored position, so moving the terrain later does not shift the grid.
    TerrainPosition = Node()->Position();
}

void TerrainGroundEntity::BuildDictionary() {
    GroundConfigsDictionary.clear();
    for (const auto& c : GroundConfigs) {
        if (GroundConfigsDictionary.count(c.TextureIndex)) {
            engine::Log::Error(engine::Format(
                "[TerrainGroundDetection.GroundConfigs] The value [{0}] is already in the dictionary",
                static_cast<int>(c.TextureIndex)));
            continue;
        }
        GroundConfigsDictionary[c.TextureIndex] = c.GroundType;
    }
}

GroundType TerrainGroundEntity::GetGroundType(const engine::Vec3& position) const {
    if (StepX <= 0 || StepZ <= 0) return DefaultType;
    float fx = (position.x - TerrainPosition.x) / StepX;
    float fz = (position.z - TerrainPosition.z) / StepZ;
    // A wheel just off the terrain edge reads the default surface instead of a stray cell.
    if (fx < 0 || fz < 0) return DefaultType;
    // The cast drops the fraction: with 2 m steps, a point 5 m past the corner gives 2.5 and
    // column 2. It rounds toward zero, so -0.4 would pass as 0 without the sign test above.
    int column = static_cast<int>(fx);
    int row = static_cast<int>(fz);
    if (column >= SplatWidth || row >= SplatHeight) return DefaultType;
    // Cells run along a column first: row 3, column 2 with SplatHeight 512 is 3 + 512 * 2 = 1027.
    size_t cell = static_cast<size_t>(row) + static_cast<size_t>(SplatHeight) * static_cast<size_t>(column);
    if (cell >= DominateTextures.size()) return DefaultType;
    auto it = GroundConfigsDictionary.find(DominateTextures[cell]);
    return it != GroundConfigsDictionary.end() ? it->second : DefaultType;
}

GroundConfigPtr TerrainGroundEntity::GetGroundConfig(const engine::Vec3& position) {
    return GroundDetection::GetGroundConfig(GetGroundType(position));
}

void TerrainGroundEntity::CacheDominantTextures(float terrainWidth, float terrainLength, int splatWidth,
                                                int splatHeight, const std::vector<std::vector<float>>& weights) {
    SplatWidth = splatWidth > 0 ? splatWidth : 0;
    SplatHeight = splatHeight > 0 ? splatHeight : 0;
    // An empty grid gets a step of 1 to avoid dividing by zero; lookups then give DefaultType.
    StepX = SplatWidth > 0 ? terrainWidth / static_cast<float>(SplatWidth) : 1.0f;
    StepZ = SplatHeight > 0 ? terrainLength / static_cast<float>(SplatHeight) : 1.0f;
    size_t cells = static_cast<size_t>(SplatWidth) * static_cast<size_t>(SplatHeight);
    DominateTextures.assign(cells, 0);
    for (size_t cell = 0; cell < cells; ++cell) {
        float best = 0;
        uint8_t bestLayer = 0;
        // Layer numbers are stored in one byte, hence the limit of 256. The strict comparison
        // gives ties to the lower layer, and a cell without positive weight to layer 0.
        for (size_t layer = 0; layer < weights.size() && layer < 256; ++layer) {
            if (cell < weights[layer].size() && weights[layer][cell] > best) {
                best = weights[layer][cell];
                bestLayer = static_cast<uint8_t>(layer);
            }
        }
        DominateTextures[cell] = bestLayer;
    }
    engine::Log::Info("Dominant textures cached");
}

}  // namespace game
