#pragma once

namespace engine {
class SceneNode;
}

namespace game {

/// The damage state of one car, for the game's run report.
struct DamageReportData {
    float maxDent = 0;        ///< largest vertex displacement from the initial mesh, m
    int loosePanels = 0;      ///< panels hanging on their hinge (loose, not yet off)
    int detachedPanels = 0;   ///< panels that came off
    int brokenGlass = 0;      ///< dead glass parts (lamps not counted)
    int brokenLamps = 0;      ///< dead lamps
    int deadWheels = 0;
};

/// Reads the car's damage state (all zero for a node without damage parts).
DamageReportData DamageReport(const engine::SceneNode& car);

}  // namespace game
