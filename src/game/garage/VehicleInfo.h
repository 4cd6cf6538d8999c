#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {
class MeshRenderer;
}

namespace game {

/// A range of one stat when it is applied to a driving car (0..0: not set, the car keeps its own).
struct MinMax {
    float min = 0;
    float max = 0;
};

/// Limits of the three stats in the car's own units (m/s, N·m, degrees).
struct StatsInfo {
    MinMax TopSpeed;
    MinMax Power;
    MinMax Control;
};

/// The car record of the garage (designer data per car item); engine upgrades use the same
/// record for the amounts they add.
struct VehicleInfo {
    engine::TexturePtr CountryIcon;
    float TopSpeed = 0;  ///< 0..1 factor
    float Power = 0;     ///< 0..1 factor
    float Control = 0;   ///< 0..1 factor
    StatsInfo Stats;
    std::vector<engine::Ref<engine::MeshRenderer>> Renderers;
    std::vector<engine::Ref<engine::MeshRenderer>> WheelsRenders;
    std::vector<engine::Ref<engine::MeshRenderer>> BrakesRenders;
};

}  // namespace game
